/*
 * Builds the platform System for POSIX hosts by filling each of its four slots (folders,
 * processes, mutexes, autostart) with a new POSIX implementation; the caller owns the returned
 * object.
 */
#include "platform/System.h"
#include "platform/posix/PosixAutostart.h"
#include "platform/posix/PosixKnownFolders.h"
#include "platform/posix/PosixNamedMutexes.h"
#include "platform/posix/PosixProcesses.h"

namespace platform {

std::unique_ptr<System> MakeSystem() {
    auto system = std::make_unique<System>();
    system->folders = std::make_unique<posix::PosixKnownFolders>();
    system->processes = std::make_unique<posix::PosixProcesses>();
    system->mutexes = std::make_unique<posix::PosixNamedMutexes>();
    system->autostart = std::make_unique<posix::PosixAutostart>();
    return system;
}

}  // namespace platform
