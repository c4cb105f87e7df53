// Named locks shared between processes of one user. A lock held by a process that died is
// free again, so a crashed copy never blocks the next one.
#pragma once

#include <memory>
#include <string>

namespace platform {

class IHeldLock {
public:
    virtual ~IHeldLock() = default;  // releases the lock
};

class INamedMutexes {
public:
    virtual ~INamedMutexes() = default;

    // True when some process, this one included, holds the named lock.
    virtual bool Exists(const std::string& name) = 0;

    // Takes the named lock without waiting; null when another holder has it or it cannot be
    // created.
    virtual std::unique_ptr<IHeldLock> TryTake(const std::string& name) = 0;
};

}  // namespace platform
