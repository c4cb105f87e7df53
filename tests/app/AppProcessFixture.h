// The whole app as a user starts it: a process of its own on the offscreen platform, with
// the driver simulator it starts, in private folders.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/SysUtils.h"
#include "support/RecordFile.h"
#include "support/SpawnedPrograms.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

extern char** environ;


using Clock = std::chrono::steady_clock;

inline std::string ReadText(const std::string& path) {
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
        WriteWholeFile(
            dir / "devices.json",
            R"([{"UUID": "VT-T860W-0001", "sDevType": "VELTRA_T860W", "sPenType": "VELTRA_PEN_P20",
                            "maxX": 21600, "maxY": 13500, "maxP": 8191, "hbtnNum": 8, "pbtnNum": 3,
                            "MKeyCfg": [{"MKeyType": 4}]}])");
        std::vector<std::string> env = {
            "TABLET_IPC_DIR=" + (dir / "ipc"), "XDG_CONFIG_HOME=" + (dir / "cfg"),
            "TMPDIR=" + dir.Path(), "QT_QPA_PLATFORM=offscreen", "TABLET_TRAY=1",
            "TABLETSIM_RECORD=" + (dir / "record.jsonl"),
            "TABLETSIM_DEVICES=" + (dir / "devices.json"),
            "TABLET_STARTUP_PROBE=" + (dir / "probe.txt"), "ASAN_OPTIONS=detect_leaks=0",
            // The log still writes UTF-8 in the C locale.
            "LC_ALL=C"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("TABLET", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
                entry.rfind("ASAN_OPTIONS=", 0) != 0 && entry.rfind("LC_ALL=", 0) != 0) {
                env.push_back(entry);
            }
        }
        environment = env;
        programs.SetEnvironment(std::move(env));
    }

    ~AppProcessTest() override {
        programs.KillAll();
        // The simulators the app started are no children of this process: they are asked.
        programs.RunToEnd(bin + "/TabletDriver", {"--ctl", R"({"op":"quit"})"});
        programs.RunToEnd(bin + "/TabletServer", {"--ctl", R"({"op":"quit"})"});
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
    std::vector<std::string> environment;  // of the programs the test starts
    std::string bin;
    RecordFile record{dir / "record.jsonl"};
    SpawnedPrograms programs;
};
