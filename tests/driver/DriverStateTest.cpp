// What the driver link says of the driver process, against real programs: none at all, a file
// that cannot run, a driver that crashes at start, and the simulator with no devices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverStatus.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "support/DriverSimLink.h"
#include "support/LogCollector.h"
#include "support/SandboxFolder.h"
#include "DriverSimFixture.h"

namespace {

// Unlike the integration fixture, SetUp installs no link: each test calls StartLink with its own
// program folder, and the failed-start cases install and remove a link once per case.
class DriverStateTest : public DriverSimFixture {
protected:
    void SetUp() override { hub.Hub().SetHubWindow(&loop); }

    void TearDown() override {
        // A case loop that already reset the link, as the failed-start cases do, leaves no client
        // for the simulator to shut down.
        if (link) {
            sim.Shutdown();
        }
        link.reset();
    }

    // Builds the link for the given folder without a customer code, opens the client endpoint,
    // then starts work.
    void StartLink(const std::string& programFolder) {
        DriverLinkConfig config;
        config.programFolder = programFolder;
        config.dataFolder = dir / "config/Veltra/data";
        config.brandName = "Veltra";
        link = std::make_unique<DriverLinkScope>(
            DriverLinkServices{loop, endpoints, processes, defaults, tablet}, config);
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
        // StartWork must succeed even for an empty folder or a broken program; the failure appears
        // only later in the status, which TickUntil waits for.
        ASSERT_TRUE(link->Device().StartWork());
    }

    // Runs connect ticks until the status holds (a crash shows at the tick after the start).
    bool TickUntil(const std::function<bool(const DriverStatus&)>& holds) {
        // At most 20 ticks; false when the status never holds or a tick's connect is still pending
        // when RunUntil gives up.
        for (int tick = 0; tick < 20; ++tick) {
            if (!loop.RunUntil([&] { return !link->Device().ConnectPending(); })) {
                return false;
            }
            // Runs what the tick posted before the status is read.
            loop.RunPending();
            if (holds(CurrentDriverStatus())) {
                return true;
            }
            // Moving the virtual clock by one connect interval makes the next pass a fresh tick.
            loop.Advance(ZVirtualDevice::kConnectIntervalMs);
        }
        return false;
    }

    // The states posted on the hub, in order.
    std::vector<std::string> PostedStates() {
        // Delivers states that were posted but not yet handled, so they are counted too.
        loop.RunPending();
        std::vector<std::string> states;
        for (const auto& [name, payload] : recorder.messages) {
            if (name == "DriverStateChanged") {
                std::string state = payload["State"].asString();
                // Only states with a reason get the "State/Reason/Code" form, e.g. a missing
                // program gives "StartFailed/Missing/2", while "Running" stays bare.
                if (payload.isMember("Reason")) {
                    state += "/" + payload["Reason"].asString() + "/" +
                             std::to_string(payload["Code"].asInt());
                }
                states.push_back(state);
            }
        }
        return states;
    }

    std::string Folder(const std::string& name) {
        const std::string folder = dir / name;
        // The folder exists even when nothing is written into it; "empty" thus holds no
        // TabletDriver.
        std::filesystem::create_directories(folder);
        return folder;
    }
};

TEST_F(DriverStateTest, AMissingDriverProgramIsSaidSoAndRetryLooksAgainAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartLink(Folder("empty")));
    ASSERT_TRUE(
        TickUntil([](const DriverStatus& s) { return s.state == DriverState::StartFailed; }));
    EXPECT_EQ(CurrentDriverStatus().failure, StartFailure::Missing);
    const DriverStatusText text = DescribeDriverStatus(CurrentDriverStatus(), false);
    EXPECT_EQ(text.source, "无法启动驱动程序：找不到驱动程序");
    EXPECT_TRUE(text.retry);

    // "Retry" from the page: looking again at once, without waiting for the next tick.
    recorder.messages.clear();
    // Messages were cleared just before, so the states seen are only those the retry caused:
    // Looking, then the same failure with code 2.
    PostCmdMsg("DriverRetry");
    ASSERT_TRUE(loop.RunUntil([&] { return PostedStates().size() >= 2; }));
    EXPECT_EQ(PostedStates(), (std::vector<std::string>{"Looking", "StartFailed/Missing/2"}));
}

TEST_F(DriverStateTest, AProgramThatCannotRunOrEndsAtOnceIsAFailedStartWithItsReason) {
    struct Case {
        const char* what;
        const char* script;
        std::filesystem::perms perms;
        StartFailure failure;
        int code;
    };
    // Mode owner_read alone drops the execute bits and yields code 13 (EACCES); the second script
    // exits with 3, which becomes the code.
    const std::vector<Case> cases = {
        {"not executable", "#!/bin/sh\nexit 0\n", std::filesystem::perms::owner_read,
         StartFailure::NotExecutable, 13},
        {"crashes at start", "#!/bin/sh\nexit 3\n", std::filesystem::perms::owner_all,
         StartFailure::Exited, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder(c.what);
        ASSERT_TRUE(WriteWholeFile(folder + "/TabletDriver", c.script));
        // Sets the mode instead of adding to it, so the first case keeps no execute bit.
        std::filesystem::permissions(folder + "/TabletDriver", c.perms);
        // Cleared per case so PostedStates shows only this case's states.
        recorder.messages.clear();
        ASSERT_NO_FATAL_FAILURE(StartLink(folder));
        ASSERT_TRUE(
            TickUntil([](const DriverStatus& s) { return s.state == DriverState::StartFailed; }));
        EXPECT_EQ(CurrentDriverStatus().failure, c.failure);
        EXPECT_EQ(CurrentDriverStatus().code, c.code);
        if (c.failure == StartFailure::Exited) {
            EXPECT_EQ(PostedStates(),
                      (std::vector<std::string>{"Starting", "StartFailed/Exited/3"}))
                << "it was starting until it was seen to end";
            // The detail is the code with a leading space.
            EXPECT_EQ(DescribeDriverStatus(CurrentDriverStatus(), false).detail, " 3");
            // The next ticks start it again; the failure stays on show.
            loop.Advance(ZVirtualDevice::kConnectIntervalMs);
            ASSERT_TRUE(loop.RunUntil([&] { return !link->Device().ConnectPending(); }));
            // After one more tick the shown state is still StartFailed.
            EXPECT_EQ(CurrentDriverStatus().state, DriverState::StartFailed);
        }
        // Stopping, dropping the link and the client lets the next case open a new client in
        // StartLink; it also leaves no link for TearDown.
        link->Device().Stop();
        link.reset();
        sim.client.reset();
    }
}

TEST_F(DriverStateTest, ARunningDriverWithoutDevicesIsSaidToReportNone) {
    const char* programDir = std::getenv("TABLET_PROGRAM_DIR");
    ASSERT_NE(programDir, nullptr);
    ASSERT_TRUE(WriteWholeFile(dir / "none.json", "[]"));
    // Points the simulator at an empty device list for this test only.
    ScopedEnv devices("TABLETSIM_DEVICES", dir / "none.json");
    ASSERT_NO_FATAL_FAILURE(StartLink(programDir));
    ASSERT_TRUE(TickUntil([](const DriverStatus& s) { return s.state == DriverState::Running; }));
    EXPECT_EQ(PostedStates(), (std::vector<std::string>{"Starting", "Running"}));
    EXPECT_EQ(DescribeDriverStatus(CurrentDriverStatus(), false).source,
              "驱动程序正在运行，但未报告任何设备");
    // With the second argument true the source text is empty.
    EXPECT_EQ(DescribeDriverStatus(CurrentDriverStatus(), true).source, "");
}

TEST(DriverStatusTest, TheHubPayloadReadsBackAndBadPayloadsReadAsLooking) {
    // Each status must survive ToJson and FromJson unchanged, reason and code included.
    const std::vector<DriverStatus> statuses = {
        {DriverState::Looking},
        {DriverState::Starting},
        {DriverState::Running},
        {DriverState::StartFailed, StartFailure::Missing, 2},
        {DriverState::StartFailed, StartFailure::Exited, 139},
    };
    for (const DriverStatus& status : statuses) {
        EXPECT_EQ(DriverStatus::FromJson(status.ToJson()), status);
    }
    // A non-string State, or a payload that is not an object, reads as a default DriverStatus.
    Json::Value odd(Json::objectValue);
    odd["State"] = 7;
    EXPECT_EQ(DriverStatus::FromJson(odd), DriverStatus{});
    EXPECT_EQ(DriverStatus::FromJson(Json::Value("Running")), DriverStatus{});
    odd["State"] = "StartFailed";
    odd["Reason"] = "Gremlins";
    // An unknown reason still reads, as StartFailure::Other.
    EXPECT_EQ(DriverStatus::FromJson(odd).failure, StartFailure::Other);
}

}  // namespace
