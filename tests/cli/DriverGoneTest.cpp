// What the command line and the running copy say of the connected devices when the driver is
// gone for good or stopped, against the real simulator in its own process.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLineRun.h"
#include "cli/LinkedDevices.h"
#include "driver/DriverSimFixture.h"
#include "support/ProcessStat.h"

namespace {

constexpr const char* kDevice = "VT-T860W-0002";  // the built-in catalogue's plugged device

class DriverGoneTest : public DriverSimFixture {
protected:
    ScopedEnv builtIn{"TABLETSIM_DEVICES", std::nullopt};

    void SetUp() override {
        const char* programDir = std::getenv("TABLET_PROGRAM_DIR");
        ASSERT_NE(programDir, nullptr) << "TABLET_PROGRAM_DIR names the folder of TabletDriver";
        m_programDir = programDir;
        hub.Hub().SetHubWindow(&loop);
        defaults.known = {"VELTRA_T860W"};
    }

    void TearDown() override {
        sim.Shutdown();
        link.reset();
    }

    // The link starts the driver from `programFolder` and makes its device current.
    void Connect(const std::string& programFolder) {
        DriverLinkConfig config;
        config.programFolder = programFolder;
        config.dataFolder = dir / "config/Veltra/data";
        config.brandName = "Veltra";
        link = std::make_unique<DriverLinkScope>(
            DriverLinkServices{loop, endpoints, processes, defaults, tablet}, config);
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        ASSERT_TRUE(loop.RunUntil([] { return CurDevInfo().UUID == kDevice; }));
    }

    // Connect ticks, each run to its end, until `holds`.
    void TickUntil(const std::function<bool()>& holds) {
        for (int tick = 0; tick < 10; ++tick) {
            ASSERT_TRUE(loop.RunUntil([&] { return !link->Device().ConnectPending(); }));
            loop.RunPending();
            if (holds()) {
                return;
            }
            loop.Advance(ZVirtualDevice::kConnectIntervalMs);
        }
        FAIL() << "not within ten ticks";
    }

    // The command line run with no copy of the program running.
    int CommandLine(const std::vector<std::string>& args, std::string* out, std::string* err) {
        CommandLineSetup setup;
        setup.program = "TabletSettings";
        setup.programFolder = m_programDir;
        setup.dataFolder = dir / "config/Veltra/data";
        setup.workingFolder = dir.Path();
        setup.brandName = "Veltra";
        setup.wndMark = "VeltraWndMark";
        setup.wndMarkValue = 20200821;
        // The program's own transport, with its full wait for a reply.
        platform::posix::PosixEndpoints own{[](const std::string&) {}};
        std::ostringstream o;
        std::ostringstream e;
        const std::optional<int> code = RunCommandLine(args, setup, own, o, e);
        *out = o.str();
        *err = e.str();
        return code.value_or(-1);
    }

    std::string m_programDir;
};

TEST_F(DriverGoneTest, ADriverThatCannotBeStartedAgainTakesItsDevicesWithIt) {
    // The driver is started from a folder the test can empty.
    const std::string folder = dir / "program";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(m_programDir + "/TabletDriver", folder + "/TabletDriver");
    ASSERT_NO_FATAL_FAILURE(Connect(folder));
    std::vector<CliDevice> devices;
    std::string error;
    ASSERT_TRUE(LinkedDevices("English", &devices, &error)) << error;
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].current);

    // The driver quits and its program is gone, so it cannot be started again.
    std::filesystem::remove(folder + "/TabletDriver");
    recorder.messages.clear();
    sim.peer.Quit(loop);
    ASSERT_NO_FATAL_FAILURE(TickUntil([&] { return recorder.Count("DevDisConnected") == 1; }))
        << "the device is still shown as connected";
    EXPECT_EQ(CurrentDriverStatus().state, DriverState::StartFailed);
    EXPECT_EQ(CurDevInfo().UUID, "");
    std::vector<std::string> uuids{"stale"};
    GetDeviceUUIDs(&uuids);
    EXPECT_TRUE(uuids.empty());

    // The running copy and the command line on its own say the same.
    devices.clear();
    EXPECT_FALSE(LinkedDevices("English", &devices, &error));
    EXPECT_EQ(error, "no driver is running");
    EXPECT_TRUE(devices.empty());
    std::string out;
    std::string err;
    EXPECT_EQ(CommandLine({"--list-devices"}, &out, &err), 1);
    EXPECT_EQ(err, "error: no driver is running\n");
    EXPECT_EQ(out, "");
}

TEST_F(DriverGoneTest, AStoppedDriverIsGivenUpOnSoonWithOneLine) {
    ASSERT_NO_FATAL_FAILURE(Connect(m_programDir));
    const pid_t pid = PeerProgram::PidOf(sim.peer.Handle());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(loop.RunUntil([&] {
        const std::optional<ProcessStat> stat = ProcessStat::Of(pid);
        return stat && stat->state == 'T';
    })) << "the simulator stops";

    // On its own, the command line waits about two seconds, not the transport's five.
    std::string out;
    std::string err;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CommandLine({"--list-devices"}, &out, &err), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
    EXPECT_EQ(err, "error: the driver does not answer\n");
    EXPECT_EQ(out, "");

    // The running copy knows once its registration went unanswered.
    ASSERT_NO_FATAL_FAILURE(TickUntil([&] { return !link->Device().DriverAnswers(); }));
    std::vector<CliDevice> devices;
    std::string error;
    EXPECT_FALSE(LinkedDevices("English", &devices, &error));
    EXPECT_EQ(error, "the driver does not answer");

    ::kill(pid, SIGCONT);
    ASSERT_TRUE(loop.RunUntil([&] { return link->Device().DriverAnswers(); }));
    EXPECT_TRUE(LinkedDevices("English", &devices, &error)) << error;
}

}  // namespace
