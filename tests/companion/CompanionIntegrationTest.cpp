// ZUser against the real companion server simulator and the real diagnosis tool in their own
// processes, over real endpoints in a private IPC folder.
#include <gtest/gtest.h>

#include <json/writer.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "companion/CompanionEndpoints.h"
#include "companion/ZUser.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixNamedMutexes.h"
#include "platform/posix/PosixProcesses.h"
#include "support/PeerProgram.h"
#include "support/RecordFile.h"
#include "support/SandboxFolder.h"

namespace {

using namespace std::chrono_literals;

// Value of the client's VeltraWndMark property in SetUp.
constexpr std::int64_t kWndMarkValue = 20200821;

// Styled text is what the server must have received; its length gives the expected cbData.
std::string Styled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

// The real processes, counting the starts ZUser asks for.
class CountingProcesses : public platform::posix::PosixProcesses {
public:
    // The file is recorded first, then the real start runs, so the count includes starts that
    // fail.
    platform::ShellResult ShellStart(const platform::ShellRequest& request) override {
        {
            // The lock guards m_started against a Started call from another thread.
            std::lock_guard lock(m_lock);
            m_started.push_back(request.file);
        }
        return PosixProcesses::ShellStart(request);
    }
    std::vector<std::string> Started() {
        std::lock_guard lock(m_lock);
        return m_started;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_started;
};

class CompanionIntegrationTest : public ::testing::Test {
protected:
    SandboxFolder dir;
    ScopedEnv display{"QT_QPA_PLATFORM", "offscreen"};
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}, {}, {.sendCap = 2000ms}};
    CompanionEndpoints transport{endpoints};
    // Both peers look for an endpoint with their name and ZUser::kWndPropValue; a Handle of 0
    // means none is found.
    PeerProgram server{endpoints, "VeltraServer", ZUser::kWndPropValue};
    PeerProgram diagnose{endpoints, "VeltraDiagnose", ZUser::kWndPropValue};
    RecordFile record{dir.RecordPath()};
    CountingProcesses processes;
    platform::posix::PosixNamedMutexes mutexes;
    platform::ManualMainLoop loop;
    CLogFile log;
    std::unique_ptr<ZUser> user;
    std::unique_ptr<platform::IEndpoint> client;
    // Filled in the order messages arrive, so a test can check which were accepted.
    std::vector<bool> serverMessages;  // what OnServerMessage returned, in arrival order

    void SetUp() override {
        const char* programDir = std::getenv("TABLET_PROGRAM_DIR");
        ASSERT_NE(programDir, nullptr) << "TABLET_PROGRAM_DIR names the folder of TabletServer";
        log.Open(dir / "log.txt");
        ZUserSettings settings;
        settings.brandName = "Veltra";
        settings.adUrl = "http://127.0.0.1:1/ad";
        settings.serverUrl = "http://127.0.0.1:1/server";
        settings.dataPath = dir / "config/Veltra/data";
        settings.programFolder = programDir;
        user = std::make_unique<ZUser>(settings, transport, processes, mutexes, log,
                                       ZUser::UpdateRunner{});
        // The client endpoint hands every incoming message to OnServerMessage and records its
        // result.
        client = endpoints.Create(
            {{"VeltraWndMark", kWndMarkValue}}, loop, [this](const platform::EndpointMessage& m) {
                serverMessages.push_back(user->OnServerMessage(m.dwData, m.data));
            });
        ASSERT_NE(client, nullptr);
    }

    // Order matters: the server is asked to quit and the tool's process is noted before ZUser is
    // destroyed, and only then are any still running programs killed, with the client endpoint
    // closed last.
    void TearDown() override {
        server.Quit(loop);
        diagnose.Handle();  // remembers a running tool's process
        user.reset();
        // Programs this test started that are still running.
        server.KillLeftovers();
        diagnose.KillLeftovers();
        client.reset();
    }

    // EnsureServerRunning starts the server; the test then waits until its endpoint appears.
    void StartServer() {
        user->EnsureServerRunning();
        ASSERT_TRUE(loop.RunUntil([&] { return server.Handle() != 0; }))
            << "TabletServer did not mark its endpoint";
    }

    // Counts every occurrence; the search resumes one character after each match, so overlapping
    // matches count too.
    std::size_t LogCount(const std::string& part) {
        std::string text;
        ReadWholeFile(dir / "log.txt", &text);
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
};

// The first record line is the startup: the raw argument holds no double quote, yet the server
// decodes it into the start object with every field.
TEST_F(CompanionIntegrationTest, ServerGetsTheWrappedStartupArgument) {
    StartServer();
    ASSERT_TRUE(loop.RunUntil([&] { return !record.Lines().empty(); }));
    const Json::Value line = record.Lines().front();
    ASSERT_TRUE(line.isMember("start")) << line;
    EXPECT_EQ(line["argument"].asString().find('"'), std::string::npos);
    const Json::Value& start = line["start"];
    EXPECT_EQ(start["BrandName"], "Veltra");
    EXPECT_EQ(start["AdUrl"], "http://127.0.0.1:1/ad");
    EXPECT_EQ(start["ServerUrl"], "http://127.0.0.1:1/server");
    EXPECT_EQ(start["CfgWndMark"], "VeltraWndMark");
    EXPECT_EQ(start["DataPath"], dir / "config/Veltra/data");
    EXPECT_EQ(start["WndProp"], "VeltraServer");
    EXPECT_EQ(start["WndPropValue"], 19810815);
}

// Each command as the server records it: styled text without a NUL, wParam 0, dwData 0.
TEST_F(CompanionIntegrationTest, CompanionCommandsArriveExactlyAsSent) {
    StartServer();
    const std::int64_t clientWnd = client->Handle();
    struct Case {
        const char* what;
        std::function<void()> send;
        Json::Value expected;
    };
    // Builds the {"cmd": n} object each command is expected to equal.
    const auto message = [](std::int64_t cmd) {
        Json::Value m(Json::objectValue);
        m["cmd"] = Json::Int64{cmd};
        return m;
    };
    // Only the client-window command carries a member besides cmd: the client's handle.
    Json::Value clientMessage = message(761316);
    clientMessage["ClientWnd"] = Json::Int64{clientWnd};
    const std::vector<Case> cases = {
        {"advice on", [&] { user->SetAdviceMessages(true); }, message(761314)},
        {"advice off", [&] { user->SetAdviceMessages(false); }, message(761315)},
        {"client window", [&] { user->SendClientWindow(clientWnd); }, clientMessage},
        {"feedback on", [&] { user->EnableFeedback(true); }, message(761318)},
        {"feedback off", [&] { user->EnableFeedback(false); }, message(761319)},
    };
    // All commands are sent before any wait; the server records them in arrival order.
    for (const Case& c : cases) {
        c.send();
    }
    // The server records a message after it released the sender: wait for the lines.
    ASSERT_TRUE(loop.RunUntil([&] { return record.Received().size() >= cases.size(); }));
    const std::vector<Json::Value> received = record.Received();
    ASSERT_EQ(received.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(received[i]["cmd"], cases[i].expected["cmd"]);
        EXPECT_EQ(received[i]["param"], cases[i].expected);
        EXPECT_EQ(received[i]["wParam"], 0);
        EXPECT_EQ(received[i]["dwData"], 0);
        // cbData equals the styled text length, so no terminating NUL is counted.
        EXPECT_EQ(received[i]["cbData"].asUInt64(), Styled(cases[i].expected).size());
    }
    // Enabling feedback writes exactly one log line.
    EXPECT_EQ(LogCount("ITabletServer::EnableFeedback(TRUE)  CMD_SERVER_EnableFeedback"), 1u);
}

TEST_F(CompanionIntegrationTest, ServerAdvertisementListReachesTheLink) {
    StartServer();
    // Before the server knows the client window, a list has nowhere to go.
    ASSERT_TRUE(server.Control(R"({"op": "adlist"})"));
    user->SendClientWindow(client->Handle());
    ASSERT_TRUE(loop.RunUntil([&] { return !record.Received().empty(); }));
    EXPECT_TRUE(serverMessages.empty());

    // Ignored: another mark, another command, an empty list. Then the real list.
    ASSERT_TRUE(server.Control(R"({"op": "raw", "dwData": 20200707,
                            "text": "{\"cmd\": 6245, \"data\": [{\"ImgSavePath\": \"x\"}]}"})"));
    ASSERT_TRUE(server.Control(R"({"op": "raw", "dwData": 20200227, "text": "{\"cmd\": 6246}"})"));
    ASSERT_TRUE(server.Control(R"({"op": "adlist", "data": []})"));
    ASSERT_TRUE(server.Control(R"({"op": "adlist", "data": [
        {"ImgSavePath": "/ads/one.png", "url": "https://example.com/1"},
        {"ImgSavePath": "/ads/two.png", "url": "https://example.com/2"}]})"));
    // Four messages reach OnServerMessage: the other mark, the other command and the empty list
    // return false, and only the real list returns true.
    ASSERT_TRUE(loop.RunUntil([&] { return serverMessages.size() == 4; }));
    EXPECT_EQ(serverMessages, (std::vector<bool>{false, false, false, true}));
    // AdList keeps the entries in the order the server sent them.
    const std::vector<AdPicture> ads = user->AdList();
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].imgSavePath, "/ads/one.png");
    EXPECT_EQ(ads[0].url, "https://example.com/1");
    EXPECT_EQ(ads[1].imgSavePath, "/ads/two.png");
    EXPECT_EQ(ads[1].url, "https://example.com/2");
}

// Further calls while the server runs start nothing, and exactly one server endpoint exists.
TEST_F(CompanionIntegrationTest, ServerIsNotStartedAgainWhileItsLockIsHeld) {
    StartServer();
    user->EnsureServerRunning();
    user->EnsureServerRunning();
    EXPECT_EQ(processes.Started().size(), 1u);
    EXPECT_EQ(endpoints.FindAll("VeltraServer", ZUser::kWndPropValue).size(), 1u);

    // The server gone but its lock still held (here by the test): still not started.
    server.Control(R"({"op": "quit"})");
    // After the server quits and its lock is released, the test takes the lock itself;
    // EnsureServerRunning then still starts nothing, so the lock alone decides.
    ASSERT_TRUE(loop.RunUntil([&] { return server.Handle() == 0; }));
    ASSERT_TRUE(loop.RunUntil([&] { return !MutexExists(mutexes, "VeltraServer"); }));
    const auto held = mutexes.TryTake("VeltraServer");
    ASSERT_NE(held, nullptr);
    user->EnsureServerRunning();
    EXPECT_EQ(processes.Started().size(), 1u);
}

TEST_F(CompanionIntegrationTest, DiagnosisRequestsInQuickSuccessionStartOneTool) {
    // The first request is queued; an immediate second one is refused while the first is pending.
    EXPECT_TRUE(user->QueueDiagnose());
    EXPECT_FALSE(user->QueueDiagnose());
    ASSERT_TRUE(loop.RunUntil([&] { return diagnose.Handle() != 0; }))
        << "Diagnose64 did not mark its endpoint";
    // The item ends once the tool has taken {"cmd": "OpenDiagnose"}; a later request only
    // reaches the running tool.
    ASSERT_TRUE(loop.RunUntil([&] { return user->QueueDiagnose(); }));
    ASSERT_TRUE(loop.RunUntil([&] { return user->QueueDiagnose(); }));
    EXPECT_EQ(LogCount("OpenDiagnose:Json="), 1u);
    const std::vector<std::string> started = processes.Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], std::string(std::getenv("TABLET_PROGRAM_DIR")) + "/Diagnose64");
    EXPECT_EQ(endpoints.FindAll("VeltraDiagnose", ZUser::kWndPropValue).size(), 1u);
}

}  // namespace
