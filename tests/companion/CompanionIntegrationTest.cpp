// ZUser against the real companion server simulator and the real diagnosis tool in their own
// processes, over real endpoints in a private IPC folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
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
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSimControlMessage = 0x8001;  // the simulator's control requests
constexpr std::int64_t kWndMarkValue = 20200821;

Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    return value;
}

std::string Styled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

// The real processes, counting the starts ZUser asks for.
class CountingProcesses : public platform::posix::PosixProcesses {
public:
    platform::ShellResult ShellStart(const platform::ShellRequest& request) override {
        {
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

bool IsOurChild(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return false;
    }
    std::istringstream fields(stat.substr(end + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent == ::getpid() && state != 'Z';
}

class CompanionIntegrationTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    ScopedEnv record{"TABLETSIM_RECORD", dir / "record.jsonl"};
    ScopedEnv display{"QT_QPA_PLATFORM", "offscreen"};
    platform::posix::EndpointLimits limits = [] {
        platform::posix::EndpointLimits l;
        l.sendCap = 2000ms;
        return l;
    }();
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}, {}, limits};
    CompanionEndpoints transport{endpoints};
    CountingProcesses processes;
    platform::posix::PosixNamedMutexes mutexes;
    platform::ManualMainLoop loop;
    CLogFile log;
    std::unique_ptr<ZUser> user;
    std::unique_ptr<platform::IEndpoint> client;
    std::vector<bool> serverMessages;  // what OnServerMessage returned, in arrival order
    std::vector<pid_t> seen;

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
        client = endpoints.Create(
            {{"VeltraWndMark", kWndMarkValue}}, loop, [this](const platform::EndpointMessage& m) {
                serverMessages.push_back(user->OnServerMessage(m.dwData, m.data));
            });
        ASSERT_NE(client, nullptr);
    }

    void TearDown() override {
        if (Find("VeltraServer") != 0) {
            Control(R"({"op": "quit"})");
            loop.RunUntil([&] { return Find("VeltraServer") == 0; }, 5s);
        }
        Find("VeltraDiagnose");
        user.reset();
        for (const pid_t pid : seen) {
            if (IsOurChild(pid)) {
                ::kill(pid, SIGKILL);  // a program this test started that is still running
            }
        }
        client.reset();
    }

    // The endpoint marked "<property>" = 19810815; remembers the process behind it.
    platform::EndpointHandle Find(const std::string& property) {
        const auto found = endpoints.FindAll(property, ZUser::kWndPropValue);
        for (const platform::EndpointHandle handle : found) {
            const pid_t pid = static_cast<pid_t>(handle >> 20);  // handles carry their process id
            if (std::find(seen.begin(), seen.end(), pid) == seen.end()) {
                seen.push_back(pid);
            }
        }
        return found.empty() ? 0 : found.front();
    }

    bool Control(const std::string& request) {
        platform::EndpointMessage message;
        message.message = kSimControlMessage;
        message.data = request;
        return endpoints.Send(Find("VeltraServer"), message).has_value();
    }

    void StartServer() {
        user->EnsureServerRunning();
        ASSERT_TRUE(loop.RunUntil([&] { return Find("VeltraServer") != 0; }))
            << "TabletServer did not mark its endpoint";
    }

    // The record's lines: the start-up line and one per received message.
    std::vector<Json::Value> RecordLines() {
        std::string text;
        std::vector<Json::Value> lines;
        if (!ReadWholeFile(dir / "record.jsonl", &text)) {
            return lines;
        }
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(Parse(line));
        }
        return lines;
    }
    std::vector<Json::Value> Received() {
        std::vector<Json::Value> messages;
        for (const Json::Value& line : RecordLines()) {
            if (line.isMember("cmd")) {
                messages.push_back(line);
            }
        }
        return messages;
    }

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

TEST_F(CompanionIntegrationTest, ServerGetsTheWrappedStartupArgument) {
    StartServer();
    ASSERT_TRUE(loop.RunUntil([&] { return !RecordLines().empty(); }));
    const Json::Value line = RecordLines().front();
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
    const auto message = [](std::int64_t cmd) {
        Json::Value m(Json::objectValue);
        m["cmd"] = Json::Int64{cmd};
        return m;
    };
    Json::Value clientMessage = message(761316);
    clientMessage["ClientWnd"] = Json::Int64{clientWnd};
    const std::vector<Case> cases = {
        {"advice on", [&] { user->SetAdviceMessages(true); }, message(761314)},
        {"advice off", [&] { user->SetAdviceMessages(false); }, message(761315)},
        {"client window", [&] { user->SendClientWindow(clientWnd); }, clientMessage},
        {"feedback on", [&] { user->EnableFeedback(true); }, message(761318)},
        {"feedback off", [&] { user->EnableFeedback(false); }, message(761319)},
    };
    for (const Case& c : cases) {
        c.send();
    }
    // The server records a message after it released the sender: wait for the lines.
    ASSERT_TRUE(loop.RunUntil([&] { return Received().size() >= cases.size(); }));
    const std::vector<Json::Value> received = Received();
    ASSERT_EQ(received.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(received[i]["cmd"], cases[i].expected["cmd"]);
        EXPECT_EQ(received[i]["param"], cases[i].expected);
        EXPECT_EQ(received[i]["wParam"], 0);
        EXPECT_EQ(received[i]["dwData"], 0);
        EXPECT_EQ(received[i]["cbData"].asUInt64(), Styled(cases[i].expected).size());
    }
    EXPECT_EQ(LogCount("ITabletServer::EnableFeedback(TRUE)  CMD_SERVER_EnableFeedback"), 1u);
}

TEST_F(CompanionIntegrationTest, ServerAdvertisementListReachesTheLink) {
    StartServer();
    // Before the server knows the client window, a list has nowhere to go.
    ASSERT_TRUE(Control(R"({"op": "adlist"})"));
    user->SendClientWindow(client->Handle());
    ASSERT_TRUE(loop.RunUntil([&] { return !Received().empty(); }));
    EXPECT_TRUE(serverMessages.empty());

    // Ignored: another mark, another command, an empty list. Then the real list.
    ASSERT_TRUE(Control(R"({"op": "raw", "dwData": 20200707,
                            "text": "{\"cmd\": 6245, \"data\": [{\"ImgSavePath\": \"x\"}]}"})"));
    ASSERT_TRUE(Control(R"({"op": "raw", "dwData": 20200227, "text": "{\"cmd\": 6246}"})"));
    ASSERT_TRUE(Control(R"({"op": "adlist", "data": []})"));
    ASSERT_TRUE(Control(R"({"op": "adlist", "data": [
        {"ImgSavePath": "/ads/one.png", "url": "https://example.com/1"},
        {"ImgSavePath": "/ads/two.png", "url": "https://example.com/2"}]})"));
    ASSERT_TRUE(loop.RunUntil([&] { return serverMessages.size() == 4; }));
    EXPECT_EQ(serverMessages, (std::vector<bool>{false, false, false, true}));
    const std::vector<AdPicture> ads = user->AdList();
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].imgSavePath, "/ads/one.png");
    EXPECT_EQ(ads[0].url, "https://example.com/1");
    EXPECT_EQ(ads[1].imgSavePath, "/ads/two.png");
    EXPECT_EQ(ads[1].url, "https://example.com/2");
}

TEST_F(CompanionIntegrationTest, ServerIsNotStartedAgainWhileItsLockIsHeld) {
    StartServer();
    user->EnsureServerRunning();
    user->EnsureServerRunning();
    EXPECT_EQ(processes.Started().size(), 1u);
    EXPECT_EQ(endpoints.FindAll("VeltraServer", ZUser::kWndPropValue).size(), 1u);

    // The server gone but its lock still held (here by the test): still not started.
    Control(R"({"op": "quit"})");
    ASSERT_TRUE(loop.RunUntil([&] { return Find("VeltraServer") == 0; }));
    ASSERT_TRUE(loop.RunUntil([&] { return !MutexExists(mutexes, "VeltraServer"); }));
    const auto held = mutexes.TryTake("VeltraServer");
    ASSERT_NE(held, nullptr);
    user->EnsureServerRunning();
    EXPECT_EQ(processes.Started().size(), 1u);
}

TEST_F(CompanionIntegrationTest, DiagnosisRequestsInQuickSuccessionStartOneTool) {
    EXPECT_TRUE(user->QueueDiagnose());
    EXPECT_FALSE(user->QueueDiagnose());
    ASSERT_TRUE(loop.RunUntil([&] { return Find("VeltraDiagnose") != 0; }))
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
