/*
 * Tests the link between the app and the tablet driver program using the fixture's fake endpoints,
 * process starter and loop. It covers how commands are wrapped and sent, which received payloads
 * count as driver messages, and which hub messages they become. It also covers how the periodic
 * connect tick starts, registers with, backs off from and gives up on the driver. Tests that send
 * call Connect() first, since without it nothing is sent. Tests that tick call
 * device().StartWork(), step the fake loop with Advance and RunUntil, and end with
 * device().Stop().
 */
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "driver/DriverTestFixture.h"
#include "support/TempDir.h"

namespace {

// The payload is styled JSON text plus a trailing NUL that is counted in its length. The prefix
// check pins both the indentation and that param members come out in name order, so Brand comes
// before UUID, hwnd and pid.
TEST_F(DriverTest, CommandEnvelopeCountsTheNulAndCarriesExactlyFourParams) {
    Connect();
    DriverSendCmd(CMD_DRV_ReloadConfig);
    const auto sent = endpoints.Sent();
    ASSERT_EQ(sent.size(), 1u);
    const platform::EndpointMessage& m = sent[0].message;
    EXPECT_EQ(sent[0].to, kDriver);
    EXPECT_EQ(m.message, platform::kCopyDataMessage);
    EXPECT_EQ(m.dwData, 20200707u);
    EXPECT_EQ(m.wParam, kClient);
    // Post marks a message as posted, so false here shows the command went through Send.
    EXPECT_FALSE(m.posted) << "commands wait for the driver to take them";
    ASSERT_FALSE(m.data.empty());
    EXPECT_EQ(m.data.back(), '\0');
    // The first NUL being at size minus one proves it is the only NUL and the last byte.
    EXPECT_EQ(m.data.find('\0'), m.data.size() - 1) << "cbData is the text length plus its NUL";
    EXPECT_EQ(
        m.data.rfind("{\n   \"cmd\" : 4,\n   \"param\" : {\n      \"Brand\" : \"Veltra\",", 0), 0u)
        << "styled layout, members in name order:\n"
        << m.data;

    const Json::Value json = sent[0].Json();
    EXPECT_EQ(json["cmd"].asInt(), 4);
    // Exactly these four params; UUID is empty because no device has been described in this test.
    EXPECT_EQ(json["param"].getMemberNames(),
              (std::vector<std::string>{"Brand", "UUID", "hwnd", "pid"}));
    EXPECT_EQ(json["param"]["pid"].asInt64(), 4242);
    EXPECT_EQ(json["param"]["hwnd"].asInt64(), kClient);
    EXPECT_EQ(json["param"]["UUID"].asString(), "");
}

// With no Connect() no driver endpoint is known, so the command is dropped and Sent stays empty.
TEST_F(DriverTest, NothingIsSentWhileTheDriverIsUnknown) {
    DriverSendCmd(CMD_DRV_ReloadConfig);
    EXPECT_TRUE(endpoints.Sent().empty());
}

// The same text is accepted with no NUL, with one, and with bytes after it. Each time reading
// stops at the first NUL or at the end, and command 265 reaches the hub as ShowCfgWnd.
TEST_F(DriverTest, ReceivedPayloadIsReadUpToTheNulOrTheEndOfCbData) {
    const std::string text = R"({"cmd": 265, "param": {}})";
    const std::vector<std::string> payloads = {text, text + '\0',
                                               text + '\0' + "junk after the NUL"};
    for (const std::string& data : payloads) {
        // Cleared per payload so each one must produce exactly one ShowCfgWnd by itself.
        recorder.messages.clear();
        const CopyDataStruct copy{DRV_COPYDATA_MAGIC, data};
        ASSERT_TRUE(DriverIsDriverMessage(copy)) << data;
        EXPECT_EQ(DriverOnCopyData(kDriver, copy), 0);
        // Hub messages arrive through the loop, so they show up in the recorder only after
        // RunPending.
        loop.RunPending();
        EXPECT_EQ(recorder.Names(), std::vector<std::string>{"ShowCfgWnd"});
    }
}

// Each case fails a different check: text that is not JSON, a leading NUL that leaves nothing to
// parse, truncated JSON, empty data, and a dwData other than the magic. None may reach the hub or
// cause a send.
TEST_F(DriverTest, PayloadsThatAreNotDriverMessagesDoNothing) {
    Connect();
    struct Case {
        std::uint64_t dwData;
        std::string data;
    };
    const std::vector<Case> cases = {
        {DRV_COPYDATA_MAGIC, "not json at all"},
        {DRV_COPYDATA_MAGIC, std::string("\0{\"cmd\":265}", 12)},
        {DRV_COPYDATA_MAGIC, "{\"cmd\": 265, \"param\": "},
        {DRV_COPYDATA_MAGIC, ""},
        {20200227, R"({"cmd": 265, "param": {}})"},
    };
    for (const Case& c : cases) {
        const CopyDataStruct copy{c.dwData, c.data};
        EXPECT_FALSE(DriverIsDriverMessage(copy)) << c.data;
        platform::EndpointMessage message;
        message.message = platform::kCopyDataMessage;
        message.dwData = c.dwData;
        message.data = c.data;
        // The check and the router both refuse every case; OnCopyData is still called to show it
        // has no effect either.
        EXPECT_FALSE(DriverRouteMessage(message));
        DriverOnCopyData(kDriver, copy);
    }
    // JSON that is no object, or has no command number, is a driver message that does nothing.
    for (const char* data : {"[1,2]", "42", R"({"param": {}})", R"({"cmd": "265"})"}) {
        DriverOnCopyData(kDriver, CopyDataStruct{DRV_COPYDATA_MAGIC, data});
    }
    // One RunPending after all cases lets any wrongly queued hub message surface before the check.
    loop.RunPending();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(endpoints.Sent().empty());
}

// JSON nested deeper than the parser allows makes it throw rather than fail; the message is
// dropped with one log line, like any other text that is not JSON, and the program goes on.
TEST_F(DriverTest, MessagesNestedTooDeeplyAreDroppedWithOneLogLine) {
    Connect();
    TempDir dir;
    AppLog().Open(dir / "app.log");
    // 1200 levels are past the parser's limit and 100 are within it, so the test relies on the
    // limit lying between the two.
    const std::string deep = std::string(1200, '[') + std::string(1200, ']');
    const std::string shallow = std::string(100, '[') + std::string(100, ']');
    // As the window routes what its endpoint receives.
    for (const std::string& text : {deep, R"({"cmd": 265, "param": )" + deep + "}"}) {
        platform::EndpointMessage message;
        message.message = platform::kCopyDataMessage;
        message.dwData = DRV_COPYDATA_MAGIC;
        // The NUL is appended as a real payload would carry it.
        message.data = text + '\0';
        EXPECT_FALSE(DriverIsDriverMessage(CopyDataStruct{message.dwData, message.data}));
        EXPECT_FALSE(DriverRouteMessage(message));
    }
    // Nesting the parser takes is handled as before.
    const CopyDataStruct within{DRV_COPYDATA_MAGIC, R"({"cmd": 265, "param": )" + shallow + "}"};
    // The shallow nesting is still accepted and reaches the hub as ShowCfgWnd.
    EXPECT_TRUE(DriverIsDriverMessage(within));
    DriverOnCopyData(kDriver, within);
    loop.RunPending();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"ShowCfgWnd"});

    std::string log;
    ASSERT_TRUE(ReadWholeFile(dir / "app.log", &log));
    std::size_t lines = 0;
    // Counts occurrences of the drop text: each of the two deep messages must add exactly one, and
    // the shallow one none.
    for (std::size_t at = log.find("driver message dropped: not JSON"); at != std::string::npos;
         at = log.find("driver message dropped: not JSON", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << log;
}

TEST_F(DriverTest, UnknownNotificationNumbersAreIgnored) {
    Connect();
    // Numbers between and around the handled ones in the next test, plus zero, negative and large
    // values, must give neither a hub message nor a send.
    for (const int cmd : {0, 2, 255, 260, 262, 266, 268, 9999, -1}) {
        Notify(cmd, Json::Value(Json::objectValue));
    }
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(endpoints.Sent().empty());
}

TEST_F(DriverTest, NotificationsBecomeHubMessages) {
    Connect();
    // Describes device "A" of type VELTRA_T430 first, because several notifications are forwarded
    // only for a matching UUID and some payloads carry its type. The clears drop what the
    // description itself produced.
    Notify(MSG_DRV_DevInfo, Description("A", "VELTRA_T430"));
    recorder.messages.clear();
    endpoints.Clear();

    struct Case {
        int cmd;
        const char* param;
        const char* name;     // nullptr: nothing is posted
        const char* payload;  // expected payload as JSON text
    };
    // DevName is renamed DevRDCode, whatever its value type. bAdmin false posts nothing. " A "
    // still matches the current device but is forwarded with its blanks. For 264, appPath is
    // trimmed and the type replaces the UUID. 265 ignores its param.
    const std::vector<Case> cases = {
        {256, R"({"DevName": "\\\\.\\DISPLAY2"})", "CORE_MONITOR_CHANGED",
         R"({"DevRDCode": "\\\\.\\DISPLAY2"})"},
        {256, R"({"DevName": 3})", "CORE_MONITOR_CHANGED", R"({"DevRDCode": 3})"},
        {259, R"({"bAdmin": true})", "RunAsAdmin", "null"},
        {259, R"({"bAdmin": false})", nullptr, nullptr},
        {261, R"({"UUID": " A ", "PowerRate": 55})", "PowerInfo",
         R"({"UUID": " A ", "PowerRate": 55})"},
        {261, R"({"UUID": "B", "PowerRate": 55})", nullptr, nullptr},
        {263, R"({"UUID": "A", "key": 1})", "MuxKeyDown", R"({"UUID": "A", "key": 1})"},
        {263, R"({"UUID": "B", "key": 1})", nullptr, nullptr},
        {264, R"({"UUID": "A", "appPath": "  /usr/bin/krita \n"})", "ShowEKeysValue",
         R"({"DevRDCode": "VELTRA_T430", "AppPath": "/usr/bin/krita"})"},
        {264, R"({"UUID": "B", "appPath": "x"})", nullptr, nullptr},
        {265, "{}", "ShowCfgWnd", "null"},
        {265, "null", "ShowCfgWnd", "null"},
        {267, R"({"UUID": "A"})", "TouchHKeyUP", R"({"DevRDCode": "VELTRA_T430"})"},
        {267, R"({"UUID": "B"})", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cmd) + " " + c.param);
        recorder.messages.clear();
        Notify(c.cmd, ParseJson(c.param));
        if (c.name == nullptr) {
            EXPECT_TRUE(recorder.messages.empty());
        } else {
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].first, c.name);
            // Compared as parsed JSON, so member order and spacing do not matter.
            EXPECT_EQ(recorder.messages[0].second, ParseJson(c.payload));
        }
    }
    // Notifications only go to the hub; none are answered to the driver.
    EXPECT_TRUE(endpoints.Sent().empty());
}

// With no current device, an empty or absent UUID does not count as a match, so the power reading
// is not forwarded.
TEST_F(DriverTest, PowerForNoCurrentDeviceIsNotForwarded) {
    Notify(MSG_DRV_Power, ParseJson(R"({"UUID": "", "PowerRate": 10})"));
    Notify(MSG_DRV_Power, ParseJson(R"({"PowerRate": 10})"));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DriverTest, EveryTickWhileTheDriverIsMissingStartsItWithTheStartupArgument) {
    ASSERT_TRUE(device().StartWork());
    // A tick queues a connect only once the one before has finished.
    ASSERT_TRUE(loop.RunUntil(
        [&] { return processes.StartedPrograms().size() == 1 && !device().ConnectPending(); }));
    // One interval makes the next tick due; the second start shows a driver that is not found is
    // started again on every tick while starts themselves succeed.
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return processes.StartedPrograms().size() == 2; }));

    for (const auto& started : processes.StartedPrograms()) {
        EXPECT_EQ(started.path, "/opt/veltra/TabletDriver");
        ASSERT_EQ(started.args.size(), 1u);
        const std::string& argument = started.args[0];
        // The argument carries no double quotes; names appear wrapped in \@ and the JSON sits
        // between "Json=" and "JsonEnd". UnwrapStartupArgument reverses this.
        EXPECT_EQ(argument.find('"'), std::string::npos);
        EXPECT_EQ(argument.rfind("Json={\n   \\@BrandName\\@ : \\@Veltra\\@,", 0), 0u) << argument;
        EXPECT_EQ(argument.substr(argument.size() - 7), "JsonEnd");
        std::string json;
        ASSERT_TRUE(UnwrapStartupArgument(argument, &json));
        const Json::Value startup = ParseJson(json);
        EXPECT_EQ(startup["CfgWnd"].asInt64(), kClient);
        EXPECT_EQ(startup["WndMarkValue"].asInt(), 1981);
        EXPECT_EQ(startup["CustomerCode"], ParseJson(R"(["VT001"])"));
        EXPECT_EQ(startup["DataPath"].asString(), "/home/u/.config/Veltra/data");
        // Five members: the four checked here plus BrandName from the prefix.
        EXPECT_EQ(startup.size(), 5u);
    }
    // Starting the program sends no message.
    EXPECT_TRUE(endpoints.Sent().empty());
    device().Stop();
}

TEST_F(DriverTest, TickThatFindsTheDriverRegistersWithEmptyUuidAndTheClientWindow) {
    Notify(MSG_DRV_DevInfo, Description("A", "VELTRA_T430"));  // a current device must not matter
    endpoints.SetDriver(kDriver);
    ASSERT_TRUE(device().StartWork());
    // Register is the first send once Find sees the driver. Its UUID stays empty even though "A"
    // is current, and no program is started.
    ASSERT_TRUE(loop.RunUntil([&] { return !endpoints.Sent().empty(); }));
    const SentMessage sent = endpoints.Sent()[0];
    EXPECT_EQ(sent.Cmd(), CMD_DRV_Register);
    EXPECT_EQ(sent.Uuid(), "");
    EXPECT_EQ(sent.Json()["param"]["hwnd"].asInt64(), kClient);
    EXPECT_EQ(sent.message.wParam, kClient);
    EXPECT_TRUE(processes.StartedPrograms().empty());

    // The heartbeat repeats every tick.
    ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
    // Waiting for ConnectPending to clear before advancing matters, because a tick queues nothing
    // while one is pending.
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return endpoints.Sent().size() == 2; }));
    device().Stop();
}

TEST_F(DriverTest, TicksQueueNoConnectBehindOneThatWaitsForTheDriver) {
    // The driver accepts the registration and does not answer until the test lets it.
    std::mutex gateLock;
    std::condition_variable gate;
    bool open = false;
    int waiting = 0;
    // The hook runs on the sender's thread, counts the send and parks it until open is set, so the
    // registration stays in flight.
    endpoints.SetSendHook([&](const SentMessage&) {
        std::unique_lock lock(gateLock);
        ++waiting;
        gate.notify_all();
        gate.wait(lock, [&] { return open; });
    });
    endpoints.SetDriver(kDriver);
    ASSERT_TRUE(device().StartWork());
    {
        std::unique_lock lock(gateLock);
        // The ten-second wait_for keeps a send that never happens from hanging the test.
        ASSERT_TRUE(gate.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == 1; }));
    }
    // Ten intervals go by while the registration is still waiting; ConnectPending stays true.
    loop.Advance(10 * ZVirtualDevice::kConnectIntervalMs);
    EXPECT_TRUE(device().ConnectPending());
    {
        std::lock_guard lock(gateLock);
        // Setting open under the lock lets the parked predicate see it; notify_all then wakes the
        // sender.
        open = true;
    }
    gate.notify_all();
    ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_Register})
        << "the ten ticks during the wait queued nothing";

    // The next tick after the answer registers again.
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return endpoints.Sent().size() == 2; }));
    device().Stop();
}

TEST_F(DriverTest, AMissingDriverProgramIsStartedAgainLessAndLessOftenAndRetryStartsAtOnce) {
    // ENOENT makes every start fail as a missing program file would.
    processes.SetStartError(ENOENT);
    ASSERT_TRUE(device().StartWork());
    std::vector<std::uint64_t> attempts;
    // Lets each pending connect finish, records the loop time of each new start attempt, and
    // advances one interval at a time until endMs. The gaps double from 2 s and then stay at 60 s:
    // 62000 + 60000 = 122000, then 182000, and the next, 242000, lies past 240000.
    const auto tickUntil = [&](std::uint64_t endMs) {
        while (true) {
            ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
            while (attempts.size() < processes.StartedPrograms().size()) {
                attempts.push_back(loop.NowMs());
            }
            if (loop.NowMs() >= endMs) {
                return;
            }
            loop.Advance(ZVirtualDevice::kConnectIntervalMs);
        }
    };
    ASSERT_NO_FATAL_FAILURE(tickUntil(240000));
    // 2, 4, 8, 16, 32 seconds between the starts, then at most a minute.
    EXPECT_EQ(attempts,
              (std::vector<std::uint64_t>{0, 2000, 6000, 14000, 30000, 62000, 122000, 182000}));
    EXPECT_EQ(CurrentDriverStatus().state, DriverState::StartFailed);
    EXPECT_EQ(CurrentDriverStatus().failure, StartFailure::Missing);

    // "Retry" starts at once, and the waits begin again from two seconds.
    PostCmdMsg("DriverRetry");
    loop.RunPending();
    ASSERT_NO_FATAL_FAILURE(tickUntil(250000));
    EXPECT_EQ(std::vector<std::uint64_t>(attempts.begin() + 8, attempts.end()),
              (std::vector<std::uint64_t>{240000, 242000, 246000}));

    // Once the driver is there, a later loss is started again at the next tick.
    processes.SetStartError(0);
    endpoints.SetDriver(kDriver);
    ASSERT_NO_FATAL_FAILURE(tickUntil(256000));
    // SetDriver(0) makes Find fail again; with starts now succeeding, exactly one more start
    // follows within the next two seconds.
    endpoints.SetDriver(0);
    const std::size_t before = attempts.size();
    ASSERT_NO_FATAL_FAILURE(tickUntil(258000));
    EXPECT_EQ(attempts.size(), before + 1);
    device().Stop();
}

TEST_F(DriverTest, AStoppedDriverIsSentOneRegistrationUntilItSpeaksAgain) {
    endpoints.SetDriver(kDriver);
    // With answers off every send returns no reply, as from a driver that has stopped.
    endpoints.SetAnswers(false);
    ASSERT_TRUE(device().StartWork());
    // Six ticks give only the first Register; once DriverAnswers is false, further registrations
    // are held back.
    for (int tick = 0; tick < 6; ++tick) {
        ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
        loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    }
    ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_Register});
    EXPECT_FALSE(device().DriverAnswers());

    // It runs again: it answers the registration waiting in its queue with its device list.
    endpoints.SetAnswers(true);
    // Any notification from the driver, here a device list, marks it as answering again, and the
    // next tick registers again.
    Notify(MSG_DRV_DevList, List({}));
    EXPECT_TRUE(device().DriverAnswers());
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return endpoints.Sent().size() == 2; }));

    // A driver that was replaced by another copy is registered with at once.
    endpoints.Clear();
    // The driver goes silent again; a new handle from Find is registered with on the next tick
    // even though the old handle never answered.
    endpoints.SetAnswers(false);
    ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return !device().DriverAnswers(); }));
    ASSERT_TRUE(loop.RunUntil([&] { return !device().ConnectPending(); }));
    endpoints.SetDriver(kDriver + 1);
    loop.Advance(ZVirtualDevice::kConnectIntervalMs);
    ASSERT_TRUE(loop.RunUntil([&] { return endpoints.Sent().size() == 2; }));
    EXPECT_EQ(endpoints.Sent()[1].to, kDriver + 1);
    device().Stop();
}

TEST_F(DriverTest, ADriverThatCannotBeStartedAgainTakesItsDevicesWithIt) {
    Connect();
    Notify(MSG_DRV_DevList, List({{"A", "VELTRA_T430"}, {"B", "VELTRA_P16"}}));
    Notify(MSG_DRV_DevInfo, Description("A", "VELTRA_T430"));
    Notify(MSG_DRV_DevInfo, Description("B", "VELTRA_P16"));
    ASSERT_EQ(CurDevInfo().UUID, "B");
    recorder.messages.clear();

    // The driver quits; starting it again fails.
    endpoints.SetDriver(0);
    processes.SetStartError(ENOENT);
    // No driver is found and starting fails, so the hub hears the state change and then the loss
    // of devices. The device list and current device are emptied and the pen context is closed
    // once.
    device().ConnectDriver();
    loop.RunPending();
    EXPECT_EQ(recorder.Names(),
              (std::vector<std::string>{"DriverStateChanged", "DevDisConnected"}));
    // The "stale" entry shows GetDeviceUUIDs replaces the vector's contents rather than appending.
    std::vector<std::string> uuids{"stale"};
    GetDeviceUUIDs(&uuids);
    EXPECT_TRUE(uuids.empty());
    EXPECT_EQ(CurDevInfo().UUID, "");
    EXPECT_EQ(tablet.closed, 1);
}

TEST_F(DriverTest, StopSaysGoodbyeAndEndsTheTicks) {
    Connect();
    ASSERT_TRUE(device().StartWork());
    ASSERT_TRUE(loop.RunUntil([&] { return endpoints.Sent().size() == 1; }));
    endpoints.Clear();
    DriverStop();
    ASSERT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_Unregister});
    // Unregister is the only send and carries no UUID.
    EXPECT_EQ(endpoints.Sent()[0].Uuid(), "");
    // A stopped driver holds up the exit for a second at most, and a registration still
    // waiting for it is given up.
    EXPECT_EQ(endpoints.Sent()[0].cap, std::chrono::milliseconds(1000));
    EXPECT_EQ(endpoints.Abandoned(), std::vector<platform::EndpointHandle>{kDriver});
    // With no timers left, the ten intervals below send nothing more.
    EXPECT_EQ(loop.RunningTimerCount(), 0u);
    loop.Advance(10 * ZVirtualDevice::kConnectIntervalMs);
    EXPECT_EQ(endpoints.Sent().size(), 1u);
}

TEST_F(DriverTest, FacadeAndHubMessagesSendTheirCommands) {
    Notify(MSG_DRV_DevInfo, Description("A", "VELTRA_T430"));
    Connect();
    struct Case {
        const char* what;
        std::function<void()> act;
        int cmd;
        platform::EndpointHandle hwnd;
        const char* uuid;
    };
    // BeginCalibration passes its own handle 555 as hwnd, the admin restart carries no UUID, and
    // the other cases use the current "A". UIConfigChanged and AddOneNewApp both send command 4,
    // and DisplaySettingsChanged sends 5.
    const std::vector<Case> cases = {
        {"calibration begins", [] { DriverBeginCalibration(555, "A"); }, 6, 555, "A"},
        // The end names the calibrated device, which need not be the current one any more.
        {"calibration ends", [] { DriverEndCalibration("P"); }, 7, kClient, "P"},
        {"admin restart", [] { DriverRequestAdminRestart(); }, 22, kClient, ""},
        {"power query", [] { DriverSendCmd(CMD_DRV_QueryPower); }, 17, kClient, "A"},
        {"option", [] { DriverSendCmd(CMD_DRV_TouchMonitorOn); }, 28, kClient, "A"},
        {"UIConfigChanged", [] { SendCmdMsg("UIConfigChanged"); }, 4, kClient, "A"},
        {"AddOneNewApp",
         [] { SendCmdMsg("AddOneNewApp", ParseJson(R"({"app": "/usr/bin/gimp"})")); }, 4, kClient,
         "A"},
        {"DisplaySettingsChanged", [] { SendCmdMsg("DisplaySettingsChanged"); }, 5, kClient, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endpoints.Clear();
        c.act();
        const auto sent = endpoints.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Cmd(), c.cmd);
        EXPECT_EQ(sent[0].Json()["param"]["hwnd"].asInt64(), c.hwnd);
        // The handle must appear both in param and in wParam.
        EXPECT_EQ(sent[0].message.wParam, c.hwnd);
        EXPECT_EQ(sent[0].Uuid(), c.uuid);
    }
}

}  // namespace
