// The operating-system services of one platform, created in one place and handed to the
// objects that need them.
#pragma once

#include <memory>

#include "platform/IAutostart.h"
#include "platform/IKnownFolders.h"
#include "platform/INamedMutexes.h"
#include "platform/IProcesses.h"

namespace platform {

struct System {
    std::unique_ptr<IKnownFolders> folders;
    std::unique_ptr<IProcesses> processes;
    std::unique_ptr<INamedMutexes> mutexes;
    std::unique_ptr<IAutostart> autostart;
};

// The services of the platform this build runs on.
std::unique_ptr<System> MakeSystem();

}  // namespace platform
