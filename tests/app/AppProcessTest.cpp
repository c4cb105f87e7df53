// The whole app as a user starts it: a process of its own on the offscreen platform, with
// the driver simulator it starts, in private folders.
#include "AppProcessFixture.h"

#include <iostream>

namespace {

TEST_F(AppProcessTest, StartsHiddenInTheTrayWithTheDriverAndHandsOverToASecondCopy) {
    ASSERT_FALSE(bin.empty());
    const auto begin = Clock::now();
    const pid_t first = programs.Start(bin + "/TabletSettings");
    // The app starts the simulator itself: no driver endpoint exists yet.
    ASSERT_TRUE(WaitUntil([&] { return record.Has(2) && record.Has(3) && record.Has(8); }))
        << record.Text();
    const auto connected =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
    std::cout << "driver registered, described and selected after " << connected.count() << " ms\n";
    ASSERT_TRUE(WaitUntil([&] { return Marks("tray") == 1; }));
    EXPECT_EQ(Marks("visible"), 0) << "a tray application starts hidden";

    const std::string data = dir / "cfg/Veltra/data";
    EXPECT_TRUE(FileExists(data + "/EKeySetting.dt"));
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/Log")) {
        log += ReadText(entry.path().string());
    }
    EXPECT_NE(log.find("版本号:1.0.0.1"), std::string::npos) << log;

    // A second copy shows the first one's window and ends.
    const pid_t second = programs.Start(bin + "/TabletSettings");
    EXPECT_EQ(programs.WaitExit(second, std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }));
    EXPECT_EQ(Marks("tray"), 1) << "the second copy built no window";

    // A termination request ends the first copy cleanly: the driver hears goodbye.
    ::kill(first, SIGTERM);
    EXPECT_EQ(programs.WaitExit(first, std::chrono::seconds(20)), 0);
    EXPECT_TRUE(record.Has(21));
}

// A termination request while the program is still starting (it is the one copy, the window
// is not built yet) is heard once the start is done: the program ends cleanly, and a driver it
// registered with hears goodbye.
TEST_F(AppProcessTest, ATerminationRequestDuringTheStartEndsTheProgramCleanly) {
    ASSERT_FALSE(bin.empty());
    const pid_t app = programs.Start(bin + "/TabletSettings");
    ASSERT_TRUE(WaitUntil([&] { return Marks("instance") == 1; }));
    ::kill(app, SIGTERM);
    EXPECT_EQ(programs.WaitExit(app, std::chrono::seconds(20)), 0);
    if (record.Has(2)) {
        EXPECT_TRUE(WaitUntil([&] { return record.Has(21); })) << record.Text();
    }
}

std::int64_t ResidentKiB(pid_t pid) {
    std::istringstream status(ReadText("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

// A driver that sends notifications as fast as it can must not bury the user's requests
// or keep the memory they took.
TEST_F(AppProcessTest, AFloodOfBatteryNotificationsLeavesTheAppAnsweringAndItsMemoryFree) {
    ASSERT_FALSE(bin.empty());
    // The sanitizer holds freed memory back in its quarantine; the figures below are the
    // program's own.
    for (std::string& entry : environment) {
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            entry += ":quarantine_size_mb=0";
        }
    }
    programs.SetEnvironment(environment);
    const pid_t app = programs.Start(bin + "/TabletSettings");
    ASSERT_TRUE(WaitUntil([&] { return record.Has(8) && Marks("tray") == 1; })) << record.Text();
    const std::int64_t before = ResidentKiB(app);
    const auto floodSent = [&] {
        for (const Json::Value& line : record.Lines()) {
            if (line.isMember("flood")) {
                return line["flood"]["sent"].asInt64();
            }
        }
        return std::int64_t{-1};
    };

    // The control request returns at once; the simulator floods while the user asks.
    const auto begin = Clock::now();
    programs.RunToEnd(bin + "/TabletDriver",
                      {"--ctl", R"({"op":"flood","cmd":261,"count":100000})"});
    const pid_t second = programs.Start(bin + "/TabletSettings");
    ASSERT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }, std::chrono::seconds(120)));
    const auto answered =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
    const bool duringTheFlood = floodSent() < 0;
    EXPECT_EQ(programs.WaitExit(second, std::chrono::seconds(20)), 0);

    ASSERT_TRUE(WaitUntil([&] { return floodSent() >= 0; }, std::chrono::seconds(300)));
    const auto flooded =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
    EXPECT_EQ(floodSent(), 100000) << "the driver's sends all went through";
    const std::int64_t after = ResidentKiB(app);
    std::cout << "show request answered after " << answered.count() << " ms"
              << (duringTheFlood ? " (during the flood)" : "") << "; flood of 100000 took "
              << flooded.count() << " ms; memory " << before << " KiB before, " << after
              << " KiB after\n";
    EXPECT_LT(after - before, 32 * 1024) << "the flood's messages never piled up";

    ::kill(app, SIGTERM);
    EXPECT_EQ(programs.WaitExit(app, std::chrono::seconds(20)), 0);
}

std::string LogText(const std::string& data) {
    std::string log;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/Log", ec)) {
        log += ReadText(entry.path().string());
    }
    return log;
}

// The driver asks for a restart with administrator rights: nothing here needs them, so the
// request is declined at once. The copy keeps running and keeps its place as the only copy.
TEST_F(AppProcessTest, ARelaunchRequestIsDeclinedAndTheCopyKeepsItsPlace) {
    ASSERT_FALSE(bin.empty());
    const pid_t app = programs.Start(bin + "/TabletSettings");
    ASSERT_TRUE(WaitUntil([&] { return record.Has(8) && Marks("tray") == 1; })) << record.Text();
    programs.RunToEnd(bin + "/TabletDriver",
                      {"--ctl", R"({"op":"notify","cmd":259,"param":{"bAdmin":true}})"});
    const std::string data = dir / "cfg/Veltra/data";
    // (Run as root, the copy already has the rights and the request changes nothing.)
    if (::geteuid() != 0) {
        ASSERT_TRUE(WaitUntil([&] {
            return LogText(data).find("RunAsAdmin: declined") != std::string::npos;
        })) << LogText(data);
    }
    EXPECT_FALSE(record.Has(22)) << "no elevated copy follows, so the driver is not asked to restart";

    const pid_t second = programs.Start(bin + "/TabletSettings");
    EXPECT_EQ(programs.WaitExit(second, std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }));
    ::kill(app, SIGTERM);
    EXPECT_EQ(programs.WaitExit(app, std::chrono::seconds(20)), 0);
}

// Twenty driver messages of 15 MB each are refused by their announced size: the app's memory
// stays where it was and it still answers a show request.
TEST_F(AppProcessTest, HugeDriverMessagesAreRefusedAndLeaveTheMemoryAsItWas) {
    ASSERT_FALSE(bin.empty());
    for (std::string& entry : environment) {
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            entry += ":quarantine_size_mb=0";
        }
    }
    programs.SetEnvironment(environment);
    const pid_t app = programs.Start(bin + "/TabletSettings");
    ASSERT_TRUE(WaitUntil([&] { return record.Has(8) && Marks("tray") == 1; })) << record.Text();
    const std::int64_t before = ResidentKiB(app);
    programs.RunToEnd(
        bin + "/TabletDriver",
        {"--ctl", R"({"op":"raw","dwData":20200707,"text":"{\"cmd\":265,\"param\":{}}",)"
                  R"("size":15000000,"count":20})"});
    const std::string data = dir / "cfg/Veltra/data";
    const auto refused = [&] {
        const std::string log = LogText(data);
        int count = 0;
        for (std::size_t at = log.find("dropped a frame of 15000000 bytes"); at != std::string::npos;
             at = log.find("dropped a frame of 15000000 bytes", at + 1)) {
            ++count;
        }
        return count;
    };
    ASSERT_TRUE(WaitUntil([&] { return refused() >= 20; }, std::chrono::seconds(120)))
        << refused();
    const std::int64_t after = ResidentKiB(app);
    std::cout << "memory " << before << " KiB before twenty 15 MB driver messages, " << after
              << " KiB after\n";
    EXPECT_LT(after - before, 8 * 1024);
    const pid_t second = programs.Start(bin + "/TabletSettings");
    EXPECT_EQ(programs.WaitExit(second, std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }));
    ::kill(app, SIGTERM);
    EXPECT_EQ(programs.WaitExit(app, std::chrono::seconds(20)), 0);
}

}  // namespace
