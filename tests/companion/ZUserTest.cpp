/*
 * Tests ZUser, which finds server and diagnosis endpoints by a property name and value, sends them
 * JSON commands, and starts the server or the diagnosis tool through IProcesses. It also runs
 * queued diagnosis and update-check items on a worker. FakeEndpoints records every send and can
 * hold a lookup at a gate, or hide a marked endpoint until some lookups have passed. FakeProcesses
 * records shell starts. The fixture puts settings and the log in a temporary directory and injects
 * a recording update runner and sleep function. Drain queues a check and waits for it, so that
 * every item queued before it is finished.
 */
#include <gtest/gtest.h>

#include <json/reader.h>

#include <clocale>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "companion/ZUser.h"
#include "platform/IProcesses.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixNamedMutexes.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "update/UpdateFetcher.h"
#include "update/ZUpdateCheck.h"

namespace {

using namespace std::chrono_literals;

// Parses with jsoncpp and fails the current test non-fatally, printing the text, when it is not
// JSON; the test then goes on with whatever the reader left in value.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// Endpoints marked with properties; every send is recorded. A gate can hold the worker
// inside a lookup, and an endpoint can be made to appear only after some lookups.
class FakeEndpoints : public ICompanionEndpoints {
public:
    // One recorded SendCopyData call; SentMessages returns these in call order.
    struct Sent {
        std::int64_t endpoint;
        std::uint64_t dwData;
        std::string bytes;
    };

    // appearsAfterLookups hides the endpoint from FindAll until that many earlier lookups of the
    // same name have run. For example, 3 means lookups one to three miss it and the fourth is the
    // first to find it.
    void Mark(std::int64_t endpoint, const std::string& name, std::int64_t value,
              int appearsAfterLookups = 0) {
        std::lock_guard lock(m_lock);
        m_marks.push_back({endpoint, name, value, appearsAfterLookups});
    }
    // From now on every FindAll blocks, for at most 10s, until OpenGate, so a test can keep the
    // worker inside a lookup.
    void CloseGate() {
        std::lock_guard lock(m_lock);
        m_gateOpen = false;
    }
    void OpenGate() {
        {
            std::lock_guard lock(m_lock);
            m_gateOpen = true;
        }
        // Notified after the lock is released, so the lookups held at the gate can take the lock
        // at once.
        m_changed.notify_all();
    }
    // Returns false after 10s. Because FindAll counts and notifies before it blocks at the gate,
    // this returns while that lookup is still held.
    bool WaitForLookups(int count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 10s, [&] { return m_lookups >= count; });
    }
    // operator[] adds a zero entry for a name never looked up, so such a name reads as 0.
    int Lookups(const std::string& name) {
        std::lock_guard lock(m_lock);
        return m_lookupsByName[name];
    }
    std::vector<Sent> SentMessages() {
        std::lock_guard lock(m_lock);
        return m_sent;
    }

    // The lookup is counted before it blocks at the gate. If the gate stays shut, wait_for gives
    // up after 10s and the matching goes ahead anyway. The result lists matching endpoints in Mark
    // order, and both name and value must be equal.
    std::vector<std::int64_t> FindAll(const std::string& name, std::int64_t value) override {
        std::unique_lock lock(m_lock);
        ++m_lookups;
        // seen is the number of earlier lookups of this name, not counting this one; it is what
        // appearsAfterLookups is compared with.
        const int seen = m_lookupsByName[name]++;
        m_changed.notify_all();
        m_changed.wait_for(lock, 10s, [&] { return m_gateOpen; });
        std::vector<std::int64_t> found;
        for (const Marking& mark : m_marks) {
            if (mark.name == name && mark.value == value && seen >= mark.appearsAfterLookups) {
                found.push_back(mark.endpoint);
            }
        }
        return found;
    }
    // Records the send and always reports success.
    bool SendCopyData(std::int64_t endpoint, std::uint64_t dwData,
                      const std::string& bytes) override {
        std::lock_guard lock(m_lock);
        m_sent.push_back({endpoint, dwData, bytes});
        return true;
    }

private:
    struct Marking {
        std::int64_t endpoint;
        std::string name;
        std::int64_t value;
        int appearsAfterLookups;
    };
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Marking> m_marks;
    std::map<std::string, int> m_lookupsByName;
    int m_lookups = 0;
    bool m_gateOpen = true;
    std::vector<Sent> m_sent;
};

// Only ShellStart does anything: it records the request and reports Started. Listing, Start and
// Terminate return empty or false, the current pid is 1, and the user is not an administrator on a
// 64-bit OS.
struct FakeProcesses : platform::IProcesses {
    std::mutex lock;
    std::vector<platform::ShellRequest> shellStarts;
    std::vector<platform::ProcessEntry> List() const override { return {}; }
    std::string ImagePath(std::int64_t) const override { return {}; }
    bool Terminate(std::int64_t) override { return false; }
    std::int64_t CurrentPid() const override { return 1; }
    bool Start(const std::string&, const std::vector<std::string>&, int*) override { return false; }
    platform::ShellResult ShellStart(const platform::ShellRequest& request) override {
        std::lock_guard guard(lock);
        shellStarts.push_back(request);
        return platform::ShellResult::Started;
    }
    bool IsAdministrator() const override { return false; }
    bool Is64BitOs() const override { return true; }
    // Returns a copy made under the lock, so a test can read it while another thread may still be
    // recording.
    std::vector<platform::ShellRequest> Starts() {
        std::lock_guard guard(lock);
        return shellStarts;
    }
};

class ZUserTest : public ::testing::Test {
protected:
    // Forces LC_CTYPE to C.UTF-8 for the test and restores it in the destructor. Also opens the
    // log in the temporary directory and creates bin, which is the program folder. The Veltra
    // brand and the local URLs set here are the values the tests compare against.
    ZUserTest() {
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        // The name from setlocale(…, nullptr) is copied now, since a later setlocale call may
        // overwrite the returned string.
        m_oldLocale = old != nullptr ? old : "C";
        std::setlocale(LC_CTYPE, "C.UTF-8");
        log.Open(dir / "log.txt");
        CreateFolders(dir / "bin");
        settings.brandName = "Veltra";
        settings.adUrl = "http://127.0.0.1/ad";
        settings.serverUrl = "http://127.0.0.1/server";
        settings.dataPath = dir / "data";
        settings.programFolder = dir / "bin";
    }
    ~ZUserTest() override { std::setlocale(LC_CTYPE, m_oldLocale.c_str()); }

    // The default runner appends each command to checks and wakes Drain. The sleep function only
    // records the duration and does not wait, so tests check retry timing without delay.
    std::unique_ptr<ZUser> MakeUser(ZUser::UpdateRunner runner = {}) {
        if (!runner) {
            runner = [this](const Json::Value& command) {
                std::lock_guard lock(m_runLock);
                checks.push_back(command);
                m_ran.notify_all();
            };
        }
        return std::make_unique<ZUser>(settings, endpoints, processes, mutexes, log,
                                       std::move(runner), [this](std::chrono::milliseconds ms) {
                                           std::lock_guard lock(m_runLock);
                                           sleeps.push_back(ms);
                                       });
    }

    // Queues an update check behind everything queued so far and waits until it ran: the
    // items before it are done then.
    bool Drain(ZUser& user) {
        // Count taken before queuing, so the wait below is satisfied only by a check run after
        // this call.
        std::size_t before = 0;
        {
            std::lock_guard lock(m_runLock);
            before = checks.size();
        }
        // Only the default runner from MakeUser appends to checks, so Drain works only for users
        // built with it.
        user.QueueUpdateCheck(-1, "drain");
        std::unique_lock lock(m_runLock);
        return m_ran.wait_for(lock, 10s, [&] { return checks.size() > before; });
    }

    // The log's lines end in \r\n; the tests search for them with that ending.
    std::string LogText() const {
        std::string text;
        ReadWholeFile(dir / "log.txt", &text);
        return text;
    }

    // Declared first so the directory exists before the members below use paths in it, and is
    // destroyed after them.
    TempDir dir;
    // Points TABLET_IPC_DIR into the temporary directory.
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    CLogFile log;
    ZUserSettings settings;
    FakeEndpoints endpoints;
    FakeProcesses processes;
    // Real POSIX named mutexes; a test takes the server's mutex itself to make ZUser believe the
    // server is running.
    platform::posix::PosixNamedMutexes mutexes;
    std::vector<Json::Value> checks;
    std::vector<std::chrono::milliseconds> sleeps;

private:
    // Guards checks, sleeps and the wakeup, because the runner and the sleep function are called
    // from ZUser's worker.
    std::mutex m_runLock;
    std::condition_variable m_ran;
    std::string m_oldLocale;
};

TEST_F(ZUserTest, StartupArgumentsCarryTheBrandAndTheProgramsOwnProperty) {
    auto user = MakeUser();
    std::string json;
    // StartupArgument returns a wrapped form, and UnwrapStartupArgument recovers the JSON. The
    // property names are built from the brand, for example VeltraServer and VeltraWndMark.
    ASSERT_TRUE(UnwrapStartupArgument(user->StartupArgument(true), &json));
    Json::Value server = Parse(json);
    EXPECT_EQ(server["BrandName"].asString(), "Veltra");
    EXPECT_EQ(server["AdUrl"].asString(), "http://127.0.0.1/ad");
    EXPECT_EQ(server["ServerUrl"].asString(), "http://127.0.0.1/server");
    EXPECT_EQ(server["CfgWndMark"].asString(), "VeltraWndMark");
    EXPECT_EQ(server["DataPath"].asString(), dir / "data");
    EXPECT_EQ(server["WndProp"].asString(), "VeltraServer");
    EXPECT_EQ(server["WndPropValue"].asInt64(), 19810815);

    // false gives the diagnosis form: a different property name, no URLs, and exactly five
    // members.
    ASSERT_TRUE(UnwrapStartupArgument(user->StartupArgument(false), &json));
    Json::Value diagnose = Parse(json);
    EXPECT_EQ(diagnose["WndProp"].asString(), "VeltraDiagnose");
    EXPECT_FALSE(diagnose.isMember("AdUrl"));
    EXPECT_FALSE(diagnose.isMember("ServerUrl"));
    EXPECT_EQ(diagnose.size(), 5u);
}

// Only endpoints with both the name VeltraServer and kWndPropValue receive sends, in Mark order:
// 3, then 8. Endpoint 9 has the wrong value and 10 the wrong name. Five calls give ten messages.
TEST_F(ZUserTest, ServerCommandsReachEveryServerEndpointWithoutNul) {
    endpoints.Mark(3, "VeltraServer", ZUser::kWndPropValue);
    endpoints.Mark(8, "VeltraServer", ZUser::kWndPropValue);
    endpoints.Mark(9, "VeltraServer", 1234);  // another value
    endpoints.Mark(10, "OtherServer", ZUser::kWndPropValue);
    auto user = MakeUser();
    user->SetAdviceMessages(true);
    user->SetAdviceMessages(false);
    user->SendClientWindow(0x5a5a5a5a5a);
    user->EnableFeedback(true);
    user->EnableFeedback(false);

    // One command id per call, in call order: advice on, advice off, client window, feedback on,
    // feedback off.
    const std::vector<int> cmds = {761314, 761315, 761316, 761318, 761319};
    const auto sent = endpoints.SentMessages();
    ASSERT_EQ(sent.size(), cmds.size() * 2);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Each command goes to 3 before 8, so even indices are endpoint 3.
        EXPECT_EQ(sent[i].endpoint, i % 2 == 0 ? 3 : 8);
        EXPECT_EQ(sent[i].dwData, 0u);
        ASSERT_FALSE(sent[i].bytes.empty());
        // The payload carries no trailing or embedded NUL. The three-space indent before "cmd"
        // shows the styled jsoncpp writer was used.
        EXPECT_NE(sent[i].bytes.back(), '\0');
        EXPECT_EQ(sent[i].bytes.find('\0'), std::string::npos);
        EXPECT_NE(sent[i].bytes.find("\n   \"cmd\""), std::string::npos) << "styled layout";
        EXPECT_EQ(Parse(sent[i].bytes)["cmd"].asInt(), cmds[i / 2]);
    }
    // Index 4 is the first copy of the third command, SendClientWindow; the value has more than 32
    // bits and must survive unchanged.
    EXPECT_EQ(Parse(sent[4].bytes)["ClientWnd"].asInt64(), 0x5a5a5a5a5a);
    const std::string text = LogText();
    EXPECT_NE(text.find("ITabletServer::EnableFeedback(TRUE)  CMD_SERVER_EnableFeedback\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("ITabletServer::EnableFeedback(FALSE)  CMD_SERVER_DisableFeedback\r\n"),
              std::string::npos);
}

TEST_F(ZUserTest, SendingWithoutAServerEndpointReportsNoMatch) {
    auto user = MakeUser();
    Json::Value message(Json::objectValue);
    message["cmd"] = 761314;
    // With nothing marked, there is no endpoint to match, so the call reports false and nothing is
    // sent.
    EXPECT_FALSE(user->SendToServer(message));
    EXPECT_TRUE(endpoints.SentMessages().empty());
}

TEST_F(ZUserTest, ServerIsNotStartedAgainWhileItsLockIsHeld) {
    auto user = MakeUser();
    {
        // held keeps the named mutex until the closing brace; EnsureServerRunning treats it as a
        // running server.
        auto held = mutexes.TryTake("VeltraServer");
        ASSERT_NE(held, nullptr);
        user->EnsureServerRunning();
        EXPECT_TRUE(processes.Starts().empty()) << "lock held, no endpoint: still not started";
    }
    // With the mutex released and still no endpoint, the server is shell-started from bin with the
    // server argument and without elevation.
    user->EnsureServerRunning();
    const auto starts = processes.Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].file, dir / "bin/TabletServer");
    EXPECT_EQ(starts[0].parameters, user->StartupArgument(true));
    EXPECT_FALSE(starts[0].elevate);
}

TEST_F(ZUserTest, TwoDiagnosisRequestsInQuickSuccessionQueueOneItem) {
    endpoints.Mark(5, "VeltraDiagnose", ZUser::kWndPropValue);
    auto user = MakeUser();
    // The gate stops the first diagnosis item inside its lookup, so the requests below arrive
    // while it is still unfinished.
    endpoints.CloseGate();
    EXPECT_TRUE(user->QueueDiagnose());
    ASSERT_TRUE(endpoints.WaitForLookups(1));  // the first item is running, held at the gate
    // Requests made while one is pending are refused and add no lookup.
    EXPECT_FALSE(user->QueueDiagnose());
    EXPECT_FALSE(user->QueueDiagnose());
    endpoints.OpenGate();
    // Drain's check is queued behind the diagnosis, so once Drain returns the diagnosis is done.
    ASSERT_TRUE(Drain(*user));
    EXPECT_EQ(endpoints.Lookups("VeltraDiagnose"), 1);

    // Once it is done, the next request is taken again.
    EXPECT_TRUE(user->QueueDiagnose());
    ASSERT_TRUE(Drain(*user));
    EXPECT_EQ(endpoints.Lookups("VeltraDiagnose"), 2);
}

// An endpoint is already there, so the tool is not started even though its file exists; it gets a
// single OpenDiagnose command.
TEST_F(ZUserTest, RunningDiagnosisToolIsOnlyAskedToShowItself) {
    endpoints.Mark(5, "VeltraDiagnose", ZUser::kWndPropValue);
    WriteWholeFile(dir / "bin/Diagnose64", "tool");
    auto user = MakeUser();
    user->QueueDiagnose();
    ASSERT_TRUE(Drain(*user));
    EXPECT_TRUE(processes.Starts().empty());
    const auto sent = endpoints.SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Parse(sent[0].bytes)["cmd"].asString(), "OpenDiagnose");
}

// No endpoint and no Diagnose64 file: the log names the missing path and nothing is started.
TEST_F(ZUserTest, MissingDiagnosisToolIsLoggedAndNotStarted) {
    auto user = MakeUser();
    user->QueueDiagnose();
    ASSERT_TRUE(Drain(*user));
    EXPECT_TRUE(processes.Starts().empty());
    EXPECT_NE(LogText().find("OpenDiagnose:" + (dir / "bin/Diagnose64") +
                             "  .the file is not exists\r\n"),
              std::string::npos);
}

struct DiagnoseStartCase {
    int appearsAfter;  // lookups before the started tool's endpoint is found; -1: never
    // lookups is the total expected FindAll count, and sleeps the expected number of 500ms sleeps.
    int lookups;
    int sleeps;
    friend void PrintTo(const DiagnoseStartCase& c, std::ostream* os) {
        *os << "appears after " << c.appearsAfter;
    }
};

class ZUserDiagnoseStartTest : public ZUserTest,
                               public ::testing::WithParamInterface<DiagnoseStartCase> {};

TEST_P(ZUserDiagnoseStartTest, StartsTheToolAndAsksItToShowItselfUntilItAnswers) {
    const DiagnoseStartCase& c = GetParam();
    // With -1 nothing is marked, so every lookup misses.
    if (c.appearsAfter >= 0) {
        endpoints.Mark(5, "VeltraDiagnose", ZUser::kWndPropValue, c.appearsAfter);
    }
    WriteWholeFile(dir / "bin/Diagnose64", "tool");
    auto user = MakeUser();
    user->QueueDiagnose();
    ASSERT_TRUE(Drain(*user));
    const auto starts = processes.Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].file, dir / "bin/Diagnose64");
    EXPECT_EQ(starts[0].parameters, user->StartupArgument(false));
    EXPECT_NE(LogText().find("OpenDiagnose:" + user->StartupArgument(false) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(endpoints.Lookups("VeltraDiagnose"), c.lookups);
    EXPECT_EQ(sleeps,
              std::vector<std::chrono::milliseconds>(static_cast<std::size_t>(c.sleeps), 500ms));
    // The OpenDiagnose message goes out only when the tool's endpoint is found.
    EXPECT_EQ(endpoints.SentMessages().size(), c.appearsAfter >= 0 ? 1u : 0u);
}

// Traced from the expectations: one lookup before the start, then up to five after it, with a
// 500ms sleep after each miss. Appearing after 3 gives misses on lookups 2 and 3 (two sleeps), and
// lookup 4 finds it. With -1, all five tries miss and all five are followed by a sleep.
INSTANTIATE_TEST_SUITE_P(Retries, ZUserDiagnoseStartTest,
                         ::testing::Values(DiagnoseStartCase{1, 2, 0},     // answers at once
                                           DiagnoseStartCase{3, 4, 2},     // after two waits
                                           DiagnoseStartCase{5, 6, 4},     // on the last try
                                           DiagnoseStartCase{-1, 6, 5}));  // never

struct ServerMessageCase {
    const char* name;
    std::uint64_t dwData;
    std::string text;
    // replaced means OnServerMessage returns true. When it is false, the earlier list must be left
    // as it was.
    bool replaced;
    friend void PrintTo(const ServerMessageCase& c, std::ostream* os) { *os << c.name; }
};

class ZUserServerMessageTest : public ZUserTest,
                               public ::testing::WithParamInterface<ServerMessageCase> {};

TEST_P(ZUserServerMessageTest, OnlyANonEmptyAdListReplacesTheList) {
    const ServerMessageCase& c = GetParam();
    auto user = MakeUser();
    // Installs a one-entry list first, so a rejected message can be seen to leave it in place.
    ASSERT_TRUE(user->OnServerMessage(
        ZUser::kServerCopyDataMagic,
        R"({"cmd":6245,"data":[{"ImgSavePath":"/old.png","url":"http://127.0.0.1/old"}]})"));
    EXPECT_EQ(user->OnServerMessage(c.dwData, c.text), c.replaced);
    const auto list = user->AdList();
    if (!c.replaced) {
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].imgSavePath, "/old.png");
    }
}

// Only the List case is accepted. The magic must be 20200227, as in List; cmd must be the number
// 6245, not text; data must be a non-empty array; and the text must parse as a JSON object. The
// 1200-level nesting makes the parser throw, and OnServerMessage still returns false.
INSTANTIATE_TEST_SUITE_P(
    Messages, ZUserServerMessageTest,
    ::testing::Values(
        ServerMessageCase{"List", 20200227,
                          R"({"cmd":6245,"data":[{"ImgSavePath":"a","url":"b"}]})", true},
        ServerMessageCase{"OtherMagic", 20200707, R"({"cmd":6245,"data":[{"url":"b"}]})", false},
        ServerMessageCase{"OtherCmd", 20200227, R"({"cmd":6246,"data":[{"url":"b"}]})", false},
        ServerMessageCase{"CmdAsText", 20200227, R"({"cmd":"6245","data":[{"url":"b"}]})", false},
        ServerMessageCase{"EmptyList", 20200227, R"({"cmd":6245,"data":[]})", false},
        ServerMessageCase{"DataNotArray", 20200227, R"({"cmd":6245,"data":{"url":"b"}})", false},
        ServerMessageCase{"NotJson", 20200227, "{\"cmd\":6245,", false},
        ServerMessageCase{"NotObject", 20200227, "[6245]", false},
        // Deeper than the parser allows: it throws rather than fails.
        ServerMessageCase{
            "NestedTooDeeply", 20200227,
            R"({"cmd":6245,"data":)" + std::string(1200, '[') + std::string(1200, ']') + "}",
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bad message yields false and leaves the list empty. The loop counts every "companion
// message dropped" line, so any extra drop line of another kind would also fail the count of two.
TEST_F(ZUserTest, AMessageThatIsNotJsonIsDroppedWithOneLogLine) {
    auto user = MakeUser();
    EXPECT_FALSE(user->OnServerMessage(ZUser::kServerCopyDataMagic, std::string(1200, '[')));
    EXPECT_FALSE(user->OnServerMessage(ZUser::kServerCopyDataMagic, "{\"cmd\":"));
    EXPECT_TRUE(user->AdList().empty());
    const std::string text = LogText();
    std::size_t lines = 0;
    for (std::size_t at = text.find("companion message dropped: not JSON"); at != std::string::npos;
         at = text.find("companion message dropped", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << text;
}

// Every array element gives one entry. A number url becomes its text ("7"), an array ImgSavePath
// becomes empty, and non-object elements give empty fields.
TEST_F(ZUserTest, AdListTakesOneEntryPerElementEvenFromOddElements) {
    auto user = MakeUser();
    ASSERT_TRUE(user->OnServerMessage(ZUser::kServerCopyDataMagic, R"({"cmd":6245,"data":[
        {"ImgSavePath":"/a.png","url":"http://127.0.0.1/a"},
        {"ImgSavePath":["x"],"url":7},
        "not an object",
        null]})"));
    const auto list = user->AdList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].imgSavePath, "/a.png");
    EXPECT_EQ(list[0].url, "http://127.0.0.1/a");
    EXPECT_EQ(list[1].imgSavePath, "");
    EXPECT_EQ(list[1].url, "7");
    EXPECT_EQ(list[2].url, "");
}

// Keeps the name and payload of each OnCmdMsg call, in arrival order.
struct HubRecorder : ICmdMsgHandler {
    std::vector<std::string> names;
    std::vector<Json::Value> payloads;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        names.push_back(name);
        payloads.push_back(payload);
    }
};

TEST_F(ZUserTest, QueuedUpdateChecksRunOnTheWorkerAndAnswerOnTheHub) {
    CmdMsgHub::ScopedInstance scoped;
    platform::ManualMainLoop loop;
    scoped.Hub().SetHubWindow(&loop);
    HubRecorder recorder;
    // Both manifests share LowestVersion and the setup URL, and differ only in Version.
    LocalHttpServer server([](const LocalHttpServer::Request& request, std::size_t) {
        const std::string version = request.target == "/new.xml" ? "1.0.0.2" : "1.0.0.1";
        return LocalHttpServer::Response{
            200, "<u><Header Version=\"" + version +
                     "\" LowestVersion=\"1.0.0.0\"/><SetupPackURL URL=\"https://127.0.0.1/s.run\"/>"
                     "<UpdateDescribeList/></u>"};
    });
    auto fetcher = update::UpdateFetcher::MakeDefault();
    update::UpdateCheckSettings newer;
    newer.manifestUrl = server.Url("/new.xml");
    newer.regionCode = "US";
    // Copied so region and fetcher match; only the manifest URL differs.
    update::UpdateCheckSettings same = newer;
    same.manifestUrl = server.Url("/same.xml");
    update::ZUpdateCheck checkNewer(newer, *fetcher, log);
    update::ZUpdateCheck checkSame(same, *fetcher, log);
    auto user = MakeUser([&](const Json::Value& command) {
        (command["ControlParam"].asString() == update::ZUpdateCheck::kSilent ? checkNewer
                                                                             : checkSame)
            .Run(command);
    });

    user->QueueUpdateCheck(77, update::ZUpdateCheck::kSilent);
    user->QueueUpdateCheck(78, "");
    // Runs the manual loop until both answers have been delivered; it fails if they do not arrive.
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.names.size() == 2; }));
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"AppNeedUpdate", "AppNotNeedUpdate"}));
    EXPECT_EQ(recorder.payloads[0]["SenderID"].asInt64(), 77);
    EXPECT_EQ(recorder.payloads[0]["DownURL"].asString(), "https://127.0.0.1/s.run");
    // The "no update" answer carries only the number 0 as its payload.
    EXPECT_EQ(recorder.payloads[1], Json::Value(0));
}

}  // namespace
