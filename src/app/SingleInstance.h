// The rule that only one copy of the program runs: a named lock held for the program's life.
#pragma once

#include <memory>
#include <string>

namespace platform {
class INamedMutexes;
class IHeldLock;
}  // namespace platform

class SingleInstance {
public:
    explicit SingleInstance(platform::INamedMutexes& mutexes);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Releases any lock this object holds, then takes the named lock (takeOwnership) or only
    // checks that nobody holds it. True when this copy may run. A lock left by a copy that
    // died is free again.
    bool Acquire(const std::string& name, bool takeOwnership = true);

    // Lets another copy take the lock, as during an elevated relaunch.
    void Release();
    bool Held() const { return m_held != nullptr; }
    // True when the lock could not be created and this copy runs without it.
    bool Unguarded() const { return m_unguarded; }

private:
    platform::INamedMutexes& m_mutexes;
    std::unique_ptr<platform::IHeldLock> m_held;
    bool m_unguarded = false;
};
