// The show key through the desktop portal's global shortcuts, against a stand-in portal
// (portal_standin.py) on a private session bus, and the choice of the way to global keys by
// the platform Qt runs on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "platform/qt/GlobalHotKeys.h"
#include "platform/qt/PortalGlobalHotKey.h"
#include "support/SpawnedPrograms.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

// The process environment, copied by Environment.
extern char** environ;

namespace {

// The bus name whose registration shows that the portal script is up.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// Copies this process's environment. main has already set DBUS_SESSION_BUS_ADDRESS, so spawned
// programs join the private bus.
std::vector<std::string> Environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

// Pumps Qt events on each poll, so D-Bus replies and signals reach the objects under test while
// waiting; returns WaitUntil's result.
bool Spin(const std::function<bool()>& condition) {
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

class PortalGlobalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        programs.SetEnvironment(Environment());
    }

    // Runs portal_standin.py, which writes its calls to record. It asserts inside, so tests call
    // it through ASSERT_NO_FATAL_FAILURE.
    void StartPortal() {
        programs.Start("/usr/bin/python3",
                       {std::string(TABLET_SOURCE_DIR) + "/tests/desktop/portal_standin.py",
                        record});
        ASSERT_TRUE(Spin([&] { return bus.interface()->isServiceRegistered(kPortal).value(); }))
            << "the stand-in portal did not start";
    }

    // Waits for the portal name to go away, so the next test's StartPortal cannot see the old
    // registration.
    void TearDown() override {
        programs.KillAll();
        Spin([&] { return !bus.interface()->isServiceRegistered(kPortal).value(); });
    }

    // record holds one JSON object per line. A line matches by the substring "call": "<name>", and
    // matches keep file order.
    std::vector<std::string> Calls(const std::string& call) const {
        std::vector<std::string> lines;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"call\": \"" + call + "\"") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Calls the script's test-only PortalControl interface. An error reply means false, and so
    // does a false first reply argument; a reply with no arguments means true.
    bool Control(const char* method, const QVariant& argument) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.tablet.test.PortalControl"), QString::fromLatin1(method));
        call << argument;
        const QDBusMessage reply = bus.call(call);
        return reply.type() == QDBusMessage::ReplyMessage &&
               (reply.arguments().isEmpty() || reply.arguments().front().toBool());
    }

    // Taken when the fixture is built; by then main has pointed the session bus at the private
    // daemon.
    QDBusConnection bus = QDBusConnection::sessionBus();
    TempDir dir;
    std::string record = dir / "portal.jsonl";
    SpawnedPrograms programs;
    // Lines the hot key reports through its callback.
    std::vector<std::string> said;
};

TEST_F(PortalGlobalHotKeyTest, TheShowKeyIsBoundAndEachPressReachesTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    ASSERT_TRUE(platform::PortalGlobalHotKey::IsOffered(bus));
    platform::PortalGlobalHotKey hotKey(bus, [&](const std::string& line) { said.push_back(line); });
    int shown = 0;
    std::string error;
    // Modifier 3 with 'H' must be requested from the portal as CTRL+ALT+h.
    ASSERT_TRUE(hotKey.Register("ShowMainWnd", 3, 'H', [&] { ++shown; }, &error)) << error;
    ASSERT_TRUE(Spin([&] { return Calls("BindShortcuts").size() == 1; }));
    const std::string bind = Calls("BindShortcuts").front();
    EXPECT_NE(bind.find("\"id\": \"ShowMainWnd\""), std::string::npos) << bind;
    EXPECT_NE(bind.find("\"preferred_trigger\": \"CTRL+ALT+h\""), std::string::npos) << bind;
    ASSERT_TRUE(Spin([&] { return !said.empty(); }));
    EXPECT_EQ(said.back(), "the desktop bound the global shortcuts");

    ASSERT_TRUE(Control("Activate", QStringLiteral("ShowMainWnd")));
    EXPECT_TRUE(Spin([&] { return shown == 1; }));
    // A press of another shortcut id must not run the action, so the count reaches 2 only through
    // the second ShowMainWnd press.
    ASSERT_TRUE(Control("Activate", QStringLiteral("SomethingElse")));
    ASSERT_TRUE(Control("Activate", QStringLiteral("ShowMainWnd")));
    EXPECT_TRUE(Spin([&] { return shown == 2; })) << "another shortcut's press is not ours";
}

TEST_F(PortalGlobalHotKeyTest, AMovedKeyGetsANewSessionAndTheOldOneIsClosed) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    platform::PortalGlobalHotKey hotKey(bus);
    int shown = 0;
    std::string error;
    ASSERT_TRUE(hotKey.Register("ShowMainWnd", 3, 'H', [&] { ++shown; }, &error));
    ASSERT_TRUE(Spin([&] { return Calls("BindShortcuts").size() == 1; }));
    // Shift+F5.
    ASSERT_TRUE(hotKey.Register("ShowMainWnd", 4, 0x74, [&] { shown += 10; }, &error));
    ASSERT_TRUE(Spin([&] { return Calls("BindShortcuts").size() == 2; }));
    EXPECT_NE(Calls("BindShortcuts").back().find("\"SHIFT+F5\""), std::string::npos)
        << Calls("BindShortcuts").back();
    EXPECT_TRUE(Spin([&] { return Calls("Close").size() == 1; })) << "the first session stays";

    ASSERT_TRUE(Control("Activate", QStringLiteral("ShowMainWnd")));
    // 10 rather than 11 shows that only the new action ran, once, and the old binding is gone.
    EXPECT_TRUE(Spin([&] { return shown == 10; })) << "the new binding's action runs, once";

    // Unregistering closes the remaining session, so a later Activate gets an error reply.
    hotKey.Unregister("ShowMainWnd");
    EXPECT_TRUE(Spin([&] { return Calls("Close").size() == 2; }));
    EXPECT_FALSE(Control("Activate", QStringLiteral("ShowMainWnd"))) << "no session is left";
}

TEST_F(PortalGlobalHotKeyTest, ARefusedBindingIsSaidAndKeysWithoutANameAreRefusedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    // Makes the script refuse the binding. Register still returns true, and the refusal arrives
    // later as a reported line.
    ASSERT_TRUE(Control("Refuse", true));
    platform::PortalGlobalHotKey hotKey(bus, [&](const std::string& line) { said.push_back(line); });
    std::string error;
    ASSERT_TRUE(hotKey.Register("ShowMainWnd", 3, 'H', [] {}, &error));
    ASSERT_TRUE(Spin([&] { return !said.empty(); }));
    // rfind at position 0 is a prefix test, since the line can go on with more detail.
    EXPECT_EQ(said.back().rfind("the desktop did not bind the global shortcuts", 0), 0u)
        << said.back();

    // 0xFF has no key name, so Register refuses it at once and fills error.
    EXPECT_FALSE(hotKey.Register("Other", 3, 0xFF, [] {}, &error)) << "a code without a key";
    EXPECT_FALSE(error.empty());
}

TEST_F(PortalGlobalHotKeyTest, TheWayToGlobalKeysFollowsThePlatformQtRunsOn) {
    // Wayland without the portal: no key at all, and the registration says so.
    std::vector<std::string> log;
    // Wayland with no portal on the bus: no way to global keys, and the reason is both logged and
    // returned as the error.
    auto none = platform::MakeGlobalHotKey(QStringLiteral("wayland"),
                                           [&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(none->Offered());
    std::string error;
    EXPECT_FALSE(none->Register("ShowMainWnd", 3, 'H', [] {}, &error));
    EXPECT_EQ(error, platform::kNoGlobalKeysReason);
    ASSERT_FALSE(log.empty());

    // With the portal, Wayland registers there.
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    auto portal = platform::MakeGlobalHotKey(QStringLiteral("wayland"), {});
    EXPECT_TRUE(portal->Offered());
    EXPECT_TRUE(portal->Register("ShowMainWnd", 3, 'H', [] {}, &error)) << error;
    EXPECT_TRUE(Spin([&] { return Calls("BindShortcuts").size() == 1; }));

    // X11 keeps its grab even where the portal exists: the portal is not asked.
    auto x11 = platform::MakeGlobalHotKey(QStringLiteral("xcb"), {});
    EXPECT_TRUE(x11->Offered());
    x11->Register("Other", 3, 'J', [] {}, &error);
    // Lets any D-Bus call the xcb object might send go out before the record is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(Calls("CreateSession").size(), 1u);
}

}  // namespace

// Starts a private dbus-daemon and points the session bus address at it before QCoreApplication
// and any test's sessionBus() call; then runs all tests. The policy lets any client own any name,
// so the script can take the portal's name.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A bus of this process only: no service is started on demand, so a portal installed on
    // the machine never answers in place of the stand-in.
    TempDir busDir;
    const std::string config = busDir / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << busDir / "bus"
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    SpawnedPrograms daemon;
    daemon.SetEnvironment(Environment());
    daemon.Start("/usr/bin/dbus-daemon", {"--config-file=" + config, "--nofork", "--nopidfile"});
    // The socket file appears once the daemon listens; without it no test can run, so main exits
    // with 1.
    if (!WaitUntil([&] { return std::filesystem::exists(busDir / "bus"); })) {
        std::cerr << "the private bus did not start\n";
        return 1;
    }
    // Set in the process environment, so both Qt's session bus and the programs spawned through
    // Environment use the private bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busDir / "bus").c_str(), 1);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
