/*
 * Builds the pieces of a pkexec launch: the environment to carry across as assignments, the
 * argument list that runs the program through an env program, and the user id pkexec recorded for
 * a process running as root. Every function reads variables only through the given lookup, so
 * callers can supply values directly.
 */
#include "platform/posix/Elevation.h"

#include <cerrno>
#include <cstdlib>

namespace platform::posix {

std::vector<std::string> ElevationEnvironment(const EnvLookup& env, const std::string& ipcFolder) {
    std::vector<std::string> assignments;
    const auto pass = [&](const char* name) {
        const char* value = env(name);
        // Unset and empty variables are both left out, so no assignment sets a variable to empty.
        if (value != nullptr && *value != '\0') {
            assignments.push_back(std::string(name) + "=" + value);
        }
    };
    pass("DISPLAY");
    pass("WAYLAND_DISPLAY");
    if (const char* authority = env("XAUTHORITY"); authority != nullptr && *authority != '\0') {
        assignments.push_back(std::string("XAUTHORITY=") + authority);
    } else if (const char* home = env("HOME"); home != nullptr && *home != '\0') {
        // Without XAUTHORITY the X client library reads the user's file; root's home has none.
        assignments.push_back(std::string("XAUTHORITY=") + home + "/.Xauthority");
    }
    pass("QT_QPA_PLATFORM");
    pass("LANGUAGE");
    pass("LC_ALL");
    pass("LC_MESSAGES");
    pass("LANG");
    pass("XDG_RUNTIME_DIR");
    if (const char* config = env("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        assignments.push_back(std::string("XDG_CONFIG_HOME=") + config);
    } else if (const char* home = env("HOME"); home != nullptr && *home != '\0') {
        // Without this, the elevated program would look for its config under root's home. With
        // HOME=/home/u and no XDG_CONFIG_HOME, it gets /home/u/.config.
        assignments.push_back(std::string("XDG_CONFIG_HOME=") + home + "/.config");
    }
    pass("TABLET_TRAY");
    if (!ipcFolder.empty()) {
        assignments.push_back("TABLET_IPC_DIR=" + ipcFolder);
    }
    return assignments;
}

std::vector<std::string> ElevationArguments(const std::string& envProgram,
                                            const std::vector<std::string>& assignments,
                                            const std::string& program,
                                            const std::vector<std::string>& parameters) {
    // env reads every leading argument that holds '=' as one more assignment, so such a path would
    // never run as the program. The empty result tells the caller not to launch.
    if (program.find('=') != std::string::npos) {
        return {};
    }
    // Example: env /usr/bin/env, assignments [DISPLAY=:0], program /opt/t and parameters [--x]
    // give [/usr/bin/env, DISPLAY=:0, /opt/t, --x].
    std::vector<std::string> args{envProgram};
    args.insert(args.end(), assignments.begin(), assignments.end());
    args.push_back(program);
    args.insert(args.end(), parameters.begin(), parameters.end());
    return args;
}

uid_t InvokingUser(const EnvLookup& env, uid_t effectiveUid) {
    const uid_t none = static_cast<uid_t>(-1);
    const char* text = effectiveUid == 0 ? env("PKEXEC_UID") : nullptr;
    if (text == nullptr || *text == '\0') {
        return none;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Rejects range errors, trailing text, a leading minus (strtoul would wrap it to a large
    // value), 0 (root itself) and any value at or above uid_t(-1), which is the no-user answer.
    if (errno != 0 || *end != '\0' || *text == '-' || value == 0 || value >= none) {
        return none;
    }
    return static_cast<uid_t>(value);
}

}  // namespace platform::posix
