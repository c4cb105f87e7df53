// What a program started through pkexec must be handed explicitly: pkexec starts it with a
// clean environment, but an elevated copy of this program must still open its window on the
// user's display and use the user's folders and IPC folder.
#pragma once

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

namespace platform::posix {

// Reads one environment variable; null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// "NAME=value" assignments for `env`: display, X authority (the user's default file when
// none is named), locale, the runtime folder, the user's config folder and the IPC folder the
// running copy uses. Variables that are not set are left out.
std::vector<std::string> ElevationEnvironment(const EnvLookup& env, const std::string& ipcFolder);

// The arguments of pkexec: `env`, the assignments, the program and its parameters. Empty when
// the program's path would be read as one more assignment (it contains '=').
std::vector<std::string> ElevationArguments(const std::string& envProgram,
                                            const std::vector<std::string>& assignments,
                                            const std::string& program,
                                            const std::vector<std::string>& parameters);

// The user a process running as root acts for: the one pkexec names in PKEXEC_UID; -1 when
// the process is not root or was not started by pkexec. Root trusts that user's IPC folder
// and endpoints as its own.
uid_t InvokingUser(const EnvLookup& env, uid_t effectiveUid);

}  // namespace platform::posix
