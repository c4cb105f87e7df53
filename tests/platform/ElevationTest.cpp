/*
 * Tests the helpers for running the settings program elevated through pkexec: which environment
 * entries the elevated copy receives, how the env command line is put together, and when a root
 * process acts for the user pkexec names. Each helper reads variables through a lookup function
 * rather than the process environment, so every case feeds it a fixed map.
 */
#include "platform/posix/Elevation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::posix::ElevationArguments;
using platform::posix::ElevationEnvironment;
using platform::posix::InvokingUser;

// Unset names give nullptr, which is how the cases below say "not set". The returned pointers
// point into the lambda's own copy of the map, so they stay valid while the function object lives.
platform::posix::EnvLookup From(const std::map<std::string, std::string>& vars) {
    return [vars](const char* name) -> const char* {
        const auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// The expected lists show the rules. Only display, locale, XDG and TABLET_ variables pass, so
// HOME, PATH and LD_PRELOAD are dropped. They come in the helper's own order, not the map's
// alphabetical one. An empty XAUTHORITY or a missing XDG_CONFIG_HOME is filled in from HOME. Each
// case ends with TABLET_IPC_DIR taken from the second argument.
TEST(ElevationTest, TheElevatedCopyGetsTheUsersDisplayFoldersAndIpcFolder) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"an X11 session",
         {{"DISPLAY", ":1"},
          {"XAUTHORITY", "/run/user/1000/xauth_x"},
          {"HOME", "/home/ann"},
          {"LANG", "de_DE.UTF-8"},
          {"XDG_RUNTIME_DIR", "/run/user/1000"},
          {"XDG_CONFIG_HOME", "/home/ann/cfg"},
          {"PATH", "/usr/bin"},
          {"LD_PRELOAD", "/tmp/evil.so"}},
         {"DISPLAY=:1", "XAUTHORITY=/run/user/1000/xauth_x", "LANG=de_DE.UTF-8",
          "XDG_RUNTIME_DIR=/run/user/1000", "XDG_CONFIG_HOME=/home/ann/cfg",
          "TABLET_IPC_DIR=/run/user/1000/tablet-ipc"}},
        {"defaults from the home folder",
         {{"DISPLAY", ":0"}, {"HOME", "/home/bo"}, {"XAUTHORITY", ""}},
         {"DISPLAY=:0", "XAUTHORITY=/home/bo/.Xauthority", "XDG_CONFIG_HOME=/home/bo/.config",
          "TABLET_IPC_DIR=/run/user/1000/tablet-ipc"}},
        {"Wayland with the platform named",
         {{"WAYLAND_DISPLAY", "wayland-0"},
          {"QT_QPA_PLATFORM", "wayland"},
          {"LANGUAGE", "ja"},
          {"LC_ALL", "C"},
          {"TABLET_TRAY", "0"}},
         {"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland", "LANGUAGE=ja", "LC_ALL=C",
          "TABLET_TRAY=0", "TABLET_IPC_DIR=/run/user/1000/tablet-ipc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ElevationEnvironment(From(c.env), "/run/user/1000/tablet-ipc"), c.expected);
    }
}

// The list is env, each assignment as one argument even with a space in it, the program, then its
// arguments. An empty list means refusal.
TEST(ElevationTest, PkexecRunsEnvWithTheAssignmentsThenTheProgram) {
    EXPECT_EQ(ElevationArguments("/usr/bin/env", {"DISPLAY=:1", "TABLET_IPC_DIR=/x y"},
                                 "/opt/t/TabletSettings", {"relaunch"}),
              (std::vector<std::string>{"/usr/bin/env", "DISPLAY=:1", "TABLET_IPC_DIR=/x y",
                                        "/opt/t/TabletSettings", "relaunch"}));
    // env would take a path with '=' for one more assignment and run the next argument.
    EXPECT_TRUE(ElevationArguments("/usr/bin/env", {}, "/opt/a=b/TabletSettings", {}).empty());
}

// The cases expect a user only when the effective id is root and PKEXEC_UID is a positive decimal
// that fits a uid_t. Unset, empty, zero, negative, trailing letters or an overflowing number all
// give the all-ones uid.
TEST(ElevationTest, OnlyRootStartedByPkexecActsForTheUserPkexecNames) {
    const uid_t none = static_cast<uid_t>(-1);
    struct Case {
        const char* pkexecUid;  // null: not set
        uid_t euid;
        uid_t expected;
    };
    const std::vector<Case> cases = {
        {"1000", 0, 1000}, {"1000", 1000, none}, {nullptr, 0, none}, {"", 0, none},
        {"0", 0, none},    {"-5", 0, none},      {"12ab", 0, none},  {"99999999999999", 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pkexecUid == nullptr ? "unset" : c.pkexecUid);
        std::map<std::string, std::string> env;
        if (c.pkexecUid != nullptr) {
            env["PKEXEC_UID"] = c.pkexecUid;
        }
        EXPECT_EQ(InvokingUser(From(env), c.euid), c.expected);
    }
}

}  // namespace
