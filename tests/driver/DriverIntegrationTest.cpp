// The driver link against the real simulator in its own process, over real endpoints in a
// private IPC folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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
#include "support/DriverSimLink.h"
#include "support/LogCollector.h"
#include "support/ProcessStat.h"
#include "support/SandboxFolder.h"
#include "DriverSimFixture.h"

namespace {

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

class DriverIntegrationTest : public DriverSimFixture {
protected:
    ScopedEnv devices{"TABLETSIM_DEVICES", dir / "devices.json"};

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
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
    }

    void TearDown() override {
        sim.Shutdown();
        link.reset();
    }

    // Starts the link; the first tick starts the simulator and the next one registers.
    void ConnectUntilCurrent(const std::string& uuid) {
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        ASSERT_TRUE(loop.RunUntil([&] {
            return CurDevInfo().UUID == uuid && sim.record.Has(CMD_DRV_SelectDevice, uuid);
        })) << "current: "
            << CurDevInfo().UUID;
    }
};

TEST_F(DriverIntegrationTest, ConnectListDescribeSelectAndUnplug) {
    ConnectUntilCurrent("B-2");

    // The start-up argument as the simulator decoded it.
    const std::vector<Json::Value> lines = sim.record.Lines();
    ASSERT_FALSE(lines.empty());
    const Json::Value start = lines.front()["start"];
    EXPECT_EQ(start["CfgWnd"].asInt64(), sim.client->Handle());
    EXPECT_EQ(start["WndMarkValue"].asInt(), 1981);
    EXPECT_EQ(start["DataPath"].asString(), dir / "config/Veltra/data");

    // Register, both descriptions asked for in UUID order, then each selected as it arrives.
    const std::vector<Json::Value> received = sim.record.Received();
    ASSERT_EQ(sim.record.Cmds(), (std::vector<int>{2, 3, 3, 8, 8}));
    const Json::Value& registration = received[0];
    EXPECT_EQ(registration["param"]["UUID"].asString(), "");
    EXPECT_EQ(registration["param"]["hwnd"].asInt64(), sim.client->Handle());
    EXPECT_EQ(registration["wParam"].asInt64(), sim.client->Handle());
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

    ASSERT_TRUE(sim.peer.Control(R"({"op": "unplug", "UUID": "A-1"})"));
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == "B-2"; }));
    ASSERT_TRUE(sim.peer.Control(R"({"op": "unplug", "UUID": "B-2"})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("DevDisConnected") == 1; }));
    EXPECT_EQ(CurDevInfo().UUID, "");
    std::vector<std::string> uuids;
    GetDeviceUUIDs(&uuids);
    EXPECT_TRUE(uuids.empty());
}

TEST_F(DriverIntegrationTest, AKilledDriverIsStartedAgainWithinOneTick) {
    ConnectUntilCurrent("B-2");
    const platform::EndpointHandle first = sim.peer.Handle();
    ASSERT_EQ(::kill(PeerProgram::PidOf(first), SIGKILL), 0);
    ASSERT_TRUE(loop.RunUntil([&] { return sim.peer.Handle() != first; }));
    ASSERT_EQ(sim.peer.Handle(), 0);

    ASSERT_TRUE(loop.RunUntil([&] { return !DriverLink()->ConnectPending(); }));
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return sim.peer.Handle() != 0; }))
        << "started again by the next tick";
    EXPECT_NE(sim.peer.Handle(), first);

    // The device model kept its state; the next tick registers with the new driver.
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
    const std::size_t before = sim.record.Received().size();
    ASSERT_TRUE(loop.RunUntil([&] { return !DriverLink()->ConnectPending(); }));
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] {
        const auto cmds = sim.record.Cmds();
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
        // Deeper than the parser allows: it throws instead of failing.
        R"({"op": "raw", "dwData": 20200707, "text": ")" + std::string(1200, '[') + R"("})",
        R"({"op": "raw", "dwData": 20200227, "text": ")" + std::string(1200, '[') + R"("})",
        R"({"op": "notify", "cmd": 262, "param": {"UUID": "B-2"}})",
        R"({"op": "notify", "cmd": 258, "param": {"sDevType": "VELTRA_T430", "maxX": 1}})",
        R"({"op": "notify", "cmd": 258, "param": {"UUID": "B-2", "sDevType": "VELTRA_T430"}})",
        R"({"op": "notify", "cmd": 261, "param": "B-2"})",
    };
    for (const std::string& request : requests) {
        ASSERT_TRUE(sim.peer.Control(request)) << request;
    }

    // By hand, straight at the client endpoint.
    const std::string path = endpoints.SocketPath(sim.client->Handle());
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
    promisesMore[38] = '\x01';  // cbData 64 KB more than is sent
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
    ASSERT_TRUE(sim.peer.Control(R"({"op": "notify", "cmd": 265, "param": {}})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("ShowCfgWnd") == 1; }));
    EXPECT_EQ(recorder.Count("DevDisConnected"), 0);
    EXPECT_EQ(recorder.Count("DevConnected"), 0);
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
}

// A driver (or anything that took its place) that floods the link with huge messages: each is
// refused by its announced size with one log line, before a byte of it is buffered or parsed,
// so memory stays where it was and the loop keeps answering.
TEST_F(DriverIntegrationTest, AFloodOfHugeMessagesIsRefusedUnreadAndLeavesMemoryAsItWas) {
    ConnectUntilCurrent("B-2");
    recorder.messages.clear();
    // Warm up what the first messages allocate once, so that only the flood is measured.
    ASSERT_TRUE(sim.peer.Control(R"({"op": "notify", "cmd": 265, "param": {}})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("ShowCfgWnd") == 1; }));
    const std::optional<std::size_t> before = ProcessStat::ResidentBytes(::getpid());
    ASSERT_TRUE(before.has_value());

    // Twenty well-formed driver messages of 15 MB each (blanks after the JSON), and a few
    // just over the limit.
    ASSERT_TRUE(sim.peer.Control(
        R"({"op": "raw", "dwData": 20200707, "text": "{\"cmd\": 265, \"param\": {}}",)"
        R"( "size": 15000000, "count": 20})"));
    ASSERT_TRUE(sim.peer.Control(
        R"({"op": "raw", "dwData": 20200707, "text": "{\"cmd\": 265, \"param\": {}}",)"
        R"( "size": 1048577, "count": 3})"));
    // (A sender whose kept connection breaks tries once more on a new one: at most two lines
    // a message.)
    ASSERT_TRUE(loop.RunUntil([&] { return log.Count("dropped a frame of 1048577 bytes") >= 3; }));
    EXPECT_GE(log.Count("dropped a frame of 15000000 bytes"), 20);
    EXPECT_LE(log.Count("dropped a frame of 15000000 bytes"), 40);

    // The loop still answers at once, and nothing of the flood reached the link.
    ASSERT_TRUE(sim.peer.Control(R"({"op": "notify", "cmd": 265, "param": {}})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("ShowCfgWnd") == 2; }));
    const std::optional<std::size_t> after = ProcessStat::ResidentBytes(::getpid());
    ASSERT_TRUE(after.has_value());
    const long long grown = static_cast<long long>(*after) - static_cast<long long>(*before);
    std::printf("resident memory before the flood %zu kB, after %zu kB\n", *before / 1024,
                *after / 1024);
    EXPECT_LT(grown, 8ll * 1024 * 1024) << "resident memory grew by " << grown / 1024 << " kB";

    // A message the size of a large real one still arrives whole.
    ASSERT_TRUE(sim.peer.Control(
        R"({"op": "raw", "dwData": 20200707, "text": "{\"cmd\": 265, \"param\": {}}",)"
        R"( "size": 200000})"));
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Count("ShowCfgWnd") == 3; }));
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
}

TEST_F(DriverIntegrationTest, ADriverThatNeverRepliesIsGivenUpAfterTheSendCap) {
    ConnectUntilCurrent("B-2");
    const pid_t pid = PeerProgram::PidOf(sim.peer.Handle());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(loop.RunUntil([&] {
        const std::optional<ProcessStat> stat = ProcessStat::Of(pid);
        return stat && stat->state == 'T';
    })) << "the simulator stops";
    DriverSendCmd(CMD_DRV_ReloadConfig);  // returns after the cap instead of hanging
    EXPECT_TRUE(log.Has("no reply within 1000 ms"));
    ::kill(pid, SIGCONT);
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
    // Once it runs again it takes the next command.
    DriverSendCmd(CMD_DRV_DisplayChanged);
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_DisplayChanged); }));
}

TEST_F(DriverIntegrationTest, AStoppedDriverHasOneRegistrationWaitingWhenItWakes) {
    ConnectUntilCurrent("B-2");
    ASSERT_TRUE(loop.RunUntil([&] { return !link->Device().ConnectPending(); }));
    const pid_t pid = PeerProgram::PidOf(sim.peer.Handle());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(loop.RunUntil([&] {
        const std::optional<ProcessStat> stat = ProcessStat::Of(pid);
        return stat && stat->state == 'T';
    })) << "the simulator stops";
    const std::size_t stoppedAt = sim.record.Received().size();
    // Six ticks while it is stopped: the first registration is given up after the send cap,
    // the others are not sent.
    for (int tick = 0; tick < 6; ++tick) {
        loop.Advance(ZVirtualDevice::kConnectIntervalMs);
        ASSERT_TRUE(loop.RunUntil([&] { return !link->Device().ConnectPending(); }));
    }
    EXPECT_FALSE(link->Device().DriverAnswers());
    EXPECT_EQ(log.Count("no reply within 1000 ms"), 1);
    // A command from the window meanwhile waits only the short cap for its reply; it waits
    // in the driver's queue all the same.
    DriverSendCmd(CMD_DRV_DisplayChanged);
    ASSERT_TRUE(loop.RunUntil([&] { return log.Count("no reply within 100 ms") == 1; }));

    ::kill(pid, SIGCONT);
    // It handles what waited for it and answers with its device list.
    ASSERT_TRUE(loop.RunUntil([&] { return link->Device().DriverAnswers(); }));
    EXPECT_EQ(sim.record.Count(CMD_DRV_Register, stoppedAt), 1);
    ASSERT_TRUE(loop.RunUntil(
        [&] { return sim.record.Count(CMD_DRV_DisplayChanged, stoppedAt) == 1; }));
    // Then the heartbeat goes on as before.
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(CMD_DRV_Register, stoppedAt) == 2; }));
    EXPECT_EQ(CurDevInfo().UUID, "B-2");
}

}  // namespace
