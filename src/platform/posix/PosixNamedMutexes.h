// Named locks as lock files in the IPC folder held with flock(); the kernel frees a lock when
// its holder dies.
#pragma once

#include "platform/INamedMutexes.h"

namespace platform::posix {

class PosixNamedMutexes : public INamedMutexes {
public:
    bool Exists(const std::string& name) override;
    std::unique_ptr<IHeldLock> TryTake(const std::string& name) override;
};

}  // namespace platform::posix
