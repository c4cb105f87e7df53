// The driver link against the real simulator in its own process, over real endpoints in a
// private IPC folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/EndpointFrame.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "support/TempDir.h"

namespace {

constexpr std::uint32_t kSimControlMessage = 0x8001;  // the simulator's control requests

struct LogLines {
    std::mutex lock;
    std::vector<std::string> lines;
    void Add(const std::string& line) {
        std::lock_guard guard(lock);
        lines.push_back(line);
    }
    bool Has(const std::string& part) {
        std::lock_guard guard(lock);
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Two of the shipped models as data/sim/catalogue.json describes them, under short UUIDs.
const char* kDevices = R"([
  {"UUID": "A-1", "sDevType": "VELTRA_T430", "sPenType": "VELTRA_PEN_P05", "maxX": 20320,
   "maxY": 12700, "maxP": 8191, "hbtnNum": 4, "sbtnNum": 0, "pbtnNum": 2, "MKeyCfg": [],
   "bPassive": true, "PowerRate": 64},
  {"UUID": "B-2", "sDevType": "VELTRA_P16", "sPenType": "VELTRA_PEN_P20", "maxX": 68580,
   "maxY": 38700, "maxP": 16383, "hbtnNum": 14, "sbtnNum": 0, "pbtnNum": 3, "MKeyCfg": [],
   "bMonitor": true, "bOSD": true, "bHasTitl": true, "bPassive": true, "bLED": true,
   "bMultimedia": true, "bIsTouchHKey": true, "bIsTouchMonitor": true}
])";

class DriverIntegrationTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    ScopedEnv record{"TABLETSIM_RECORD", dir / "record.jsonl"};
    ScopedEnv devices{"TABLETSIM_DEVICES", dir / "devices.json"};
    LogLines log;
    platform::posix::EndpointLimits limits = [] {
        platform::posix::EndpointLimits l;
        l.sendCap = std::chrono::milliseconds(1000);
        l.stall = std::chrono::milliseconds(300);
        return l;
    }();
    platform::posix::PosixEndpoints endpoints{
        [this](const std::string& line) { log.Add(line); }, {}, limits};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    FakeDefaults defaults;
    FakeTablet tablet;
    HubRecorder recorder;
    std::unique_ptr<DriverLinkScope> link;
    std::unique_ptr<platform::IEndpoint> client;

    void SetUp() override {
        ASSERT_TRUE(WriteWholeFile(dir / "devices.json", kDevices));
        const char* programDir = std::getenv("TABLET_PROGRAM_DIR");
        ASSERT_NE(programDir, nullptr) << "TABLET_PROGRAM_DIR names the folder of TabletDriver";
        hub.Hub().SetHubWindow(&loop);
        defaults.known = {"VELTRA_T430", "VELTRA_P16"};
        DriverLinkConfig linkConfig;
        linkConfig.programFolder = programDir;
        linkConfig.dataFolder = dir / "config/Veltra/data";
        linkConfig.brandName = "Veltra";
        linkConfig.customerCode.append("VT001");
        link = std::make_unique<DriverLinkScope>(
            DriverLinkServices{loop, endpoints, processes, defaults, tablet}, linkConfig);
        client =
            endpoints.Create({{"VeltraWndMark", 7}}, loop,
                             [](const platform::EndpointMessage& m) { DriverRouteMessage(m); });
        ASSERT_NE(client, nullptr);
        DriverSetClientWnd(client->Handle());
    }

    void TearDown() override {
        DriverStop();
        const platform::EndpointHandle driver = DriverHandle();
        if (driver != 0) {
            Control(R"({"op": "quit"})");
            loop.RunUntil([&] { return DriverHandle() == 0; }, std::chrono::seconds(5));
        }
        for (const pid_t pid : started) {
            if (IsOurChild(pid)) {
                ::kill(pid, SIGKILL);  // a simulator this test started that is still running
            }
        }
        client.reset();
        link.reset();
    }

    std::vector<pid_t> started;

    static bool IsOurChild(pid_t pid) {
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

    platform::EndpointHandle DriverHandle() {
        const platform::EndpointHandle handle = endpoints.Find(kDriverWndProperty, kDriverWndMark);
        if (handle != 0) {
            const pid_t pid = static_cast<pid_t>(handle >> 20);  // handles carry their process id
            if (std::find(started.begin(), started.end(), pid) == started.end()) {
                started.push_back(pid);
            }
        }
        return handle;
    }

    bool Control(const std::string& request) {
        platform::EndpointMessage message;
        message.message = kSimControlMessage;
        message.data = request;
        return endpoints.Send(DriverHandle(), message).has_value();
    }

    // The messages the simulator received, in order.
    std::vector<Json::Value> Received() {
        std::string text;
        std::vector<Json::Value> lines;
        if (!ReadWholeFile(dir / "record.jsonl", &text)) {
            return lines;
        }
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            const Json::Value json = ParseJson(line);
            if (json.isMember("cmd")) {
                lines.push_back(json);
            }
        }
        return lines;
    }

    std::vector<int> ReceivedCmds() {
        std::vector<int> cmds;
        for (const Json::Value& line : Received()) {
            cmds.push_back(line["cmd"].isIntegral() ? line["cmd"].asInt() : -1);
        }
        return cmds;
    }

    // The simulator records a message after it released the sender: wait for the line.
    bool ReceivedCmd(int cmd, const std::string& uuid = "*") {
        for (const Json::Value& line : Received()) {
            if (line["cmd"] == cmd && (uuid == "*" || line["param"]["UUID"] == uuid)) {
                return true;
            }
        }
        return false;
    }

    // Starts the link; the first tick starts the simulator and the next one registers.
    void ConnectUntilCurrent(const std::string& uuid) {
        ASSERT_TRUE(DriverLink()->StartWork());
        ASSERT_TRUE(loop.RunUntil([&] { return DriverHandle() != 0; }));
        loop.Advance(ZVirtualDevice::kConnectIntervalMs);
        ASSERT_TRUE(loop.RunUntil([&] {
            return CurDevInfo().UUID == uuid && ReceivedCmd(CMD_DRV_SelectDevice, uuid);
        })) << "current: "
            << CurDevInfo().UUID;
    }
};

TEST_F(DriverIntegrationTest, ConnectListDescribeSelectAndUnplug) {
    ConnectUntilCurrent("B-2");

    // The start-up argument as the simulator decoded it.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "record.jsonl", &text));
    const Json::Value start = ParseJson(text.substr(0, text.find('\n')))["start"];
    EXPECT_EQ(start["CfgWnd"].asInt64(), client->Handle());
    EXPECT_EQ(start["WndMarkValue"].asInt(), 1981);
    EXPECT_EQ(start["DataPath"].asString(), dir / "config/Veltra/data");

    // Register, both descriptions asked for in UUID order, then each selected as it arrives.
    const std::vector<Json::Value> received = Received();
    ASSERT_EQ(ReceivedCmds(), (std::vector<int>{2, 3, 3, 8, 8}));
    const Json::Value& registration = received[0];
    EXPECT_EQ(registration["param"]["UUID"].asString(), "");
    EXPECT_EQ(registration["param"]["hwnd"].asInt64(), client->Handle());
    EXPECT_EQ(registration["wParam"].asInt64(), client->Handle());
    EXPECT_EQ(registration["dwData"].asUInt64(), 20200707u);
    EXPECT_EQ(registration["param"]["Brand"].asString(), "Veltra");
    EXPECT_EQ(registration["param"]["pid"].asInt64(), ::getpid());
    EXPECT_EQ(received[1]["param"]["UUID"].asString(), "A-1");
    EXPECT_EQ(received[2]["param"]["UUID"].asString(), "B-2");
    EXPECT_EQ(received[4]["param"]["UUID"].asString(), "B-2");
    for (const Json::Value& line : received) {
        const std::string styled = BuildDriverCommandText(
            {line["cmd"].asInt(), line["param"]["pid"].asInt64(), line["param"]["hwnd"].asInt64(),
             line["param"]["UUID"].asString(), "Veltra"});
        EXPECT_EQ(line["cbData"].asUInt64(), styled.size() + 1) << "the NUL is counted";
    }
    EXPECT_EQ(CurDevInfo().maxP, 16383);
    EXPECT_TRUE(CurDevInfo().Has(kDevMonitor));
    EXPECT_EQ(recorder.Count("DevConnected"), 2);

    // A battery query for A while B is current: the answer is not B's, so nothing is shown.
    ZDevInfo a;
    ASSERT_TRUE(DriverFindDevice("A-1", &a));
    SendCmdMsg("SwitchDev", ParseJson(R"({"UUID": "A-1"})"));
    DriverSendCmd(CMD_DRV_QueryPower);
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("PowerInfo") == 1; }));
    EXPECT_EQ(recorder.messages.back().second["PowerRate"].asInt(), 64);
    EXPECT_EQ(CurDevInfo().UUID, "A-1");

    ASSERT_TRUE(Control(R"({"op": "unplug", "UUID": "A-1"})"));
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == "B-2"; }));
    ASSERT_TRUE(Control(R"({"op": "unplug", "UUID": "B-2"})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("DevDisConnected") == 1; }));
    EXPECT_EQ(CurDevInfo().UUID, "");
    std::vector<std::string> uuids;
    GetDeviceUUIDs(&uuids);
    EXPECT_TRUE(uuids.empty());
}

TEST_F(DriverIntegrationTest, AKilledDriverIsStartedAgainWithinOneTick) {
    ConnectUntilCurrent("B-2");
    const platform::EndpointHandle first = DriverHandle();
    ASSERT_EQ(::kill(static_cast<pid_t>(first >> 20), SIGKILL), 0);
    ASSERT_TRUE(loop.RunUntil([&] { return DriverHandle() != first; }));
    ASSERT_EQ(DriverHandle(), 0);

    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return DriverHandle() != 0; }))
        << "started again by the next tick";
    EXPECT_NE(DriverHandle(), first);

    // The device model kept its state; the next tick registers with the new driver.
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
    const std::size_t before = Received().size();
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] {
        const auto cmds = ReceivedCmds();
        return cmds.size() > before && cmds[before] == CMD_DRV_Register;
    }));
}

TEST_F(DriverIntegrationTest, BadMessagesFromThePeerAreDroppedAndTheStateIsKept) {
    ConnectUntilCurrent("B-2");
    recorder.messages.clear();

    // Through the simulator: payloads the driver link must shrug off.
    const std::vector<std::string> requests = {
        R"({"op": "raw", "dwData": 20200707, "text": "garbage, not JSON"})",
        R"({"op": "raw", "dwData": 20200227, "text": "{\"cmd\": 265, \"param\": {}}"})",
        R"({"op": "raw", "dwData": 20200707, "text": "{\"cmd\": 257, \"param\": {\"devs\": "})",
        R"({"op": "raw", "dwData": 20200707, "text": "[257]"})",
        R"({"op": "notify", "cmd": 262, "param": {"UUID": "B-2"}})",
        R"({"op": "notify", "cmd": 258, "param": {"sDevType": "VELTRA_T430", "maxX": 1}})",
        R"({"op": "notify", "cmd": 258, "param": {"UUID": "B-2", "sDevType": "VELTRA_T430"}})",
        R"({"op": "notify", "cmd": 261, "param": "B-2"})",
    };
    for (const std::string& request : requests) {
        ASSERT_TRUE(Control(request)) << request;
    }

    // By hand, straight at the client endpoint.
    const std::string path = endpoints.SocketPath(client->Handle());
    auto rawConnect = [&] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        return fd;
    };
    platform::EndpointMessage good;
    good.message = platform::kCopyDataMessage;
    good.dwData = DRV_COPYDATA_MAGIC;
    good.data = R"({"cmd": 257, "param": {"devs": []}})";
    std::string frame;
    ASSERT_TRUE(platform::posix::EncodeFrame(good, false, &frame));
    std::string promisesMore = frame;
    promisesMore[38] = '\x10';  // cbData about a megabyte more than is sent
    std::string wrongMark = frame;
    wrongMark[1] = 0;
    const std::vector<std::string> frames = {"GET / HTTP/1.0\r\n\r\n" + std::string(40, '\0'),
                                             wrongMark, frame.substr(0, frame.size() - 3),
                                             promisesMore, ""};
    std::vector<int> open;
    for (const std::string& bytes : frames) {
        const int fd = rawConnect();
        if (!bytes.empty()) {
            ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        open.push_back(fd);
    }
    ::close(open[2]);  // the truncated one ends there
    ASSERT_TRUE(loop.RunUntil([&] {
        return log.Has("no frame mark") && log.Has("truncated frame") && log.Has("stalled after") &&
               log.Has("sent nothing");
    }));
    for (const int fd : open) {
        ::close(fd);
    }

    // None of it changed the device state, and the link still works.
    ASSERT_TRUE(Control(R"({"op": "notify", "cmd": 265, "param": {}})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("ShowCfgWnd") == 1; }));
    EXPECT_EQ(recorder.Count("DevDisConnected"), 0);
    EXPECT_EQ(recorder.Count("DevConnected"), 0);
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
}

TEST_F(DriverIntegrationTest, ADriverThatNeverRepliesIsGivenUpAfterTheSendCap) {
    ConnectUntilCurrent("B-2");
    const platform::EndpointHandle driver = DriverHandle();
    const pid_t pid = static_cast<pid_t>(driver >> 20);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(loop.RunUntil([&] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
    })) << "the simulator stops";
    DriverSendCmd(CMD_DRV_ReloadConfig);  // returns after the cap instead of hanging
    EXPECT_TRUE(log.Has("no reply within 1000 ms"));
    ::kill(pid, SIGCONT);
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
    // Once it runs again it takes the next command.
    DriverSendCmd(CMD_DRV_DisplayChanged);
    ASSERT_TRUE(loop.RunUntil([&] { return ReceivedCmd(CMD_DRV_DisplayChanged); }));
}

}  // namespace
