#include "app/SingleInstance.h"

#include "app/CLogFile.h"
#include "platform/INamedMutexes.h"

SingleInstance::SingleInstance(platform::INamedMutexes& mutexes) : m_mutexes(mutexes) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire(const std::string& name, bool takeOwnership) {
    Release();
    if (!takeOwnership) {
        return !m_mutexes.Exists(name);
    }
    m_held = m_mutexes.TryTake(name);
    if (m_held != nullptr) {
        return true;
    }
    // Not taken and nobody holds it: the lock cannot be made at all (an unusable IPC folder).
    // Refusing to run would lock the user out of the program, so this copy runs unguarded.
    if (!m_mutexes.Exists(name)) {
        AppLog().Write("SingleInstance: cannot create the lock " + name);
        m_unguarded = true;
        return true;
    }
    return false;
}

void SingleInstance::Release() {
    m_held.reset();
    m_unguarded = false;
}
