// The whole app as a user starts it: a process of its own on the offscreen platform, with
// the driver simulator it starts, in private folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/SysUtils.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Polls a condition until it holds or the deadline passes; the deadline only bounds a failure.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    const auto until = Clock::now() + deadline;
    while (!pred()) {
        if (Clock::now() >= until) {
            return pred();
        }
        std::this_thread::yield();
    }
    return true;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AppProcessTest : public ::testing::Test {
protected:
    AppProcessTest() {
        const char* program = std::getenv("TABLET_PROGRAM_DIR");
        bin = program != nullptr ? program : "";
        std::filesystem::create_directories(dir / "cfg");
        std::filesystem::create_directories(dir / "ipc");
        std::filesystem::permissions(dir / "ipc", std::filesystem::perms::owner_all);
        WriteWholeFile(dir / "devices.json",
                       R"([{"UUID": "VT-T860W-0001", "sDevType": "VELTRA_T860W", "sPenType": "VELTRA_PEN_P20",
                            "maxX": 21600, "maxY": 13500, "maxP": 8191, "hbtnNum": 8, "pbtnNum": 3,
                            "MKeyCfg": [{"MKeyType": 4}]}])");
        env = {"TABLET_IPC_DIR=" + (dir / "ipc"), "XDG_CONFIG_HOME=" + (dir / "cfg"),
               "TMPDIR=" + dir.Path(), "QT_QPA_PLATFORM=offscreen", "TABLET_TRAY=1",
               "TABLETSIM_RECORD=" + (dir / "record.jsonl"),
               "TABLETSIM_DEVICES=" + (dir / "devices.json"),
               "TABLET_STARTUP_PROBE=" + (dir / "probe.txt"), "ASAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("TABLET", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
                entry.rfind("ASAN_OPTIONS=", 0) != 0) {
                env.push_back(entry);
            }
        }
    }

    ~AppProcessTest() override {
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        Run(bin + "/TabletDriver", {"--ctl", R"({"op":"quit"})"}, true);
        Run(bin + "/TabletServer", {"--ctl", R"({"op":"quit"})"}, true);
    }

    pid_t Run(const std::string& path, std::vector<std::string> args = {}, bool wait = false) {
        std::vector<std::string> argv{path};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (auto& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << path;
            return 0;
        }
        if (wait) {
            ::waitpid(pid, nullptr, 0);
            return 0;
        }
        started.push_back(pid);
        return pid;
    }

    // The exit status once the process has ended, or -1 while it still runs at the deadline.
    int WaitExit(pid_t pid, std::chrono::milliseconds deadline) {
        int status = -1;
        const bool ended = WaitUntil(
            [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, deadline);
        if (!ended) {
            return -1;
        }
        std::erase(started, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool Recorded(int cmd) {
        std::istringstream lines(ReadText(dir / "record.jsonl"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("\"cmd\":" + std::to_string(cmd) + ",") != std::string::npos ||
                line.find("\"cmd\": " + std::to_string(cmd) + ",") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int Marks(const std::string& name) {
        std::istringstream lines(ReadText(dir / "probe.txt"));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            count += line.rfind(name + " ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    TempDir dir;
    std::string bin;
    std::vector<std::string> env;
    std::vector<pid_t> started;
};

TEST_F(AppProcessTest, StartsHiddenInTheTrayWithTheDriverAndHandsOverToASecondCopy) {
    ASSERT_FALSE(bin.empty());
    const auto begin = Clock::now();
    const pid_t first = Run(bin + "/TabletSettings");
    // The app starts the simulator itself: no driver endpoint exists yet.
    ASSERT_TRUE(WaitUntil([&] { return Recorded(2) && Recorded(3) && Recorded(8); }))
        << ReadText(dir / "record.jsonl");
    const auto connected = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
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
    const pid_t second = Run(bin + "/TabletSettings");
    EXPECT_EQ(WaitExit(second, std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }));
    EXPECT_EQ(Marks("tray"), 1) << "the second copy built no window";

    // A termination request ends the first copy cleanly: the driver hears goodbye.
    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitExit(first, std::chrono::seconds(20)), 0);
    EXPECT_TRUE(Recorded(21));
}

}  // namespace
