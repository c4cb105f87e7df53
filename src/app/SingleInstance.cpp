#include "app/SingleInstance.h"

#include "platform/INamedMutexes.h"

SingleInstance::SingleInstance(platform::INamedMutexes& mutexes) : m_mutexes(mutexes) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire(const std::string& name, bool takeOwnership) {
    Release();
    if (!takeOwnership) {
        return !m_mutexes.Exists(name);
    }
    m_held = m_mutexes.TryTake(name);
    return m_held != nullptr;
}

void SingleInstance::Release() { m_held.reset(); }
