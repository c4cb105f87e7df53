// The process-wide instance of a class with a scoped replacement: Instance() is the
// replacement installed last and still alive, else a built-in instance; a Scoped installs a
// replacement it owns for its lifetime and puts the previous one back when it ends (tests, and
// code that must not share state).
//
// Like the hand-written forms it replaces, the installed pointer is not synchronised: scopes
// are made and ended on one thread, before and after the others use the instance.
#pragma once

#include <memory>
#include <utility>

template <typename T>
class ProcessInstance {
public:
    // The built-in instance of a class without a special one: default-constructed on first use,
    // a function-local static.
    static T& DefaultBuiltIn() {
        static T builtIn;
        return builtIn;
    }

    // The installed replacement, else what `builtIn` returns (only called when none is
    // installed, so a built-in instance is made only when it is used).
    static T& Instance(T& (*builtIn)() = &DefaultBuiltIn) {
        return s_installed != nullptr ? *s_installed : builtIn();
    }

    // The installed replacement, or null.
    static T* Installed() { return s_installed; }

    class Scoped {
    public:
        explicit Scoped(std::unique_ptr<T> instance)
            : m_instance(std::move(instance)), m_previous(s_installed) {
            s_installed = m_instance.get();
        }
        ~Scoped() { s_installed = m_previous; }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

        T& Get() { return *m_instance; }

    private:
        std::unique_ptr<T> m_instance;
        T* m_previous;
    };

private:
    static inline T* s_installed = nullptr;
};
