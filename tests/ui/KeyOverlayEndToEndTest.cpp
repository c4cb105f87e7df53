// The key value overlays against the real driver simulator: its "show key map" (264), key-up
// (267) and group change (263) notifications travel through the driver link and the hub to the
// windows, as the main window forwards them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverLink.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "platform/qt/QtDisplays.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonFile.h"
#include "settings/ZSettingsDocument.h"
#include "settings/ZSettingsDriverBridge.h"
#include "support/DriverSimLink.h"
#include "support/SandboxFolder.h"
#include "support/SimCatalogue.h"
#include "ui/overlays/ZKeyOverlays.h"
#include "ui/overlays/ZMuxFuncIndexWnd.h"
#include "ui/overlays/ZShowEKeyValueDlg.h"

namespace {

// UUID of the single model in the simulator catalogue; SetUp waits for it to become current, and
// every notification below names it so the overlays can match it to that device.
const std::string kWheelTablet = "VT-T860W-0002";

// Forwards each message it is handed to the overlays, but only while the pointer is set; TearDown
// clears it before the overlays are destroyed, so a message arriving late reaches nothing.
struct MainWindowRelay : ICmdMsgHandler {
    ZKeyOverlays* overlays = nullptr;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        if (overlays != nullptr) overlays->OnDriverEvent(name, payload);
    }
};

// Members are built in declaration order and destroyed in reverse, so the sandbox and its
// catalogue variable exist before the simulator link reads them, and the hub and loop outlive
// everything that posts to them.
class KeyOverlayEndToEndTest : public ::testing::Test {
protected:
    SandboxFolder dir;
    // Points the simulator at a catalogue folder that holds only kWheelTablet, so the one device
    // that arrives is the one the tests expect.
    ScopedEnv devices{"TABLETSIM_DEVICES", OneDeviceCatalogue(dir.Path(), kWheelTablet)};
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    // The endpoints get a callback that drops every string passed to it.
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    NoTablet tablet;
    platform::qt::QtDisplays displays;
    std::unique_ptr<ZSettingsDriverBridge> bridge;
    std::unique_ptr<ZKeyOverlays> overlays;
    MainWindowRelay relay;

    void SetUp() override {
        // The hub's messages go through the manual loop, so nothing is delivered until the test
        // runs that loop.
        hub.Hub().SetHubWindow(&loop);
        // A fatal failure here ends SetUp, and gtest then skips the test body rather than running
        // it without tables.
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));
        SettingsDriverConfig cfg;
        cfg.programFolder = ProgramDir();
        cfg.dataFolder = dir / "config/Veltra/data";
        cfg.brandName = "Veltra";
        bridge = std::make_unique<ZSettingsDriverBridge>(
            cfg, SettingsDriverServices{loop, endpoints, processes, tablet});
        overlays = std::make_unique<ZKeyOverlays>(loop, displays);
        relay.overlays = overlays.get();
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        // RunUntil returns false if the simulated device never becomes current. RunPending then
        // drains what its arrival queued, so each test starts with an idle loop.
        ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kWheelTablet; }));
        loop.RunPending();
    }

    // Order matters: the relay stops forwarding before the overlays it points to are freed, and
    // the simulator stops before the bridge that talks to it is destroyed.
    void TearDown() override {
        relay.overlays = nullptr;
        overlays.reset();
        sim.Shutdown();
        bridge.reset();
    }

    // Builds the control request as text; for example, Notify(263, "{...}") sends
    // {"op":"notify","cmd":263,"param":{...}}. The param is spliced in raw, so it must already be
    // valid JSON.
    void Notify(int cmd, const std::string& param) {
        ASSERT_TRUE(sim.peer.Control(R"({"op":"notify","cmd":)" + std::to_string(cmd) +
                                     R"(,"param":)" + param + "}"));
    }
    // KeyMap() may return null, which counts as not shown.
    bool KeyMapShown() const {
        return overlays->KeyMap() != nullptr && overlays->KeyMap()->isVisible();
    }
};

TEST_F(KeyOverlayEndToEndTest, ShowKeyMapTogglesTheViewOverTheMappedScreen) {
    MappingRecord mapping;
    // Read-modify-write of the mapping record, so that only the screen number changes to 1.
    ZSettingsDocument::Instance().ReadMappingRecord("VELTRA_T860W", &mapping);
    mapping.screenNum = 1;
    ASSERT_TRUE(ZSettingsDocument::Instance().WriteMappingRecord("VELTRA_T860W", mapping));

    const std::string show = R"({"UUID":")" + kWheelTablet + R"(","appPath":""})";
    ASSERT_NO_FATAL_FAILURE(Notify(264, show));
    ASSERT_TRUE(loop.RunUntil([&] { return KeyMapShown(); }));
    EXPECT_EQ(overlays->KeyMap()->DevType(), "VELTRA_T860W");
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With two screens, the view covers the second display at its fixed test geometry. With one
    // screen, screen 1 does not exist and the view falls back to the only screen.
    const QRect expected =
        screens.size() > 1 ? QRect(-1280, 56, 1280, 1024) : screens[0]->geometry();
    EXPECT_EQ(overlays->KeyMap()->geometry(), expected);

    // A key-up changes nothing here; the second request closes the view.
    ASSERT_NO_FATAL_FAILURE(Notify(267, show));
    // A second show request for the device whose view is open closes the view.
    ASSERT_NO_FATAL_FAILURE(Notify(264, show));
    ASSERT_TRUE(loop.RunUntil([&] { return !KeyMapShown(); }));

    // A device the driver does not know shows nothing.
    ASSERT_NO_FATAL_FAILURE(Notify(264, R"({"UUID":"VT-NONE","appPath":""})"));
    // This request opens the view again, which shows that the notification for the unknown device
    // toggled nothing.
    ASSERT_NO_FATAL_FAILURE(Notify(264, show));
    ASSERT_TRUE(loop.RunUntil([&] { return KeyMapShown(); }));
    EXPECT_EQ(overlays->KeyMap()->DevType(), "VELTRA_T860W");
}

TEST_F(KeyOverlayEndToEndTest, GroupChangeShowsTheGroupWindowWithTheNewGroup) {
    // GroupWindow() is asked for before any notification, and the window it returns is still
    // hidden.
    ZMuxFuncIndexWnd* groups = overlays->GroupWindow();
    ASSERT_FALSE(groups->isVisible());
    ASSERT_NO_FATAL_FAILURE(
        Notify(263, R"({"UUID":")" + kWheelTablet + R"(","appPath":"","groupNum":1})"));
    ASSERT_TRUE(loop.RunUntil([&] { return groups->isVisible(); }));
    // groupNum 1 in the notification becomes the highlighted row of the tablet's two groups.
    EXPECT_EQ(groups->Highlighted(), 1);
    EXPECT_EQ(groups->Groups().size(), 2);
    // Three seconds of manual time with no further group change is enough for the window to hide
    // itself.
    loop.Advance(3000);
    EXPECT_FALSE(groups->isVisible());
}

}  // namespace
