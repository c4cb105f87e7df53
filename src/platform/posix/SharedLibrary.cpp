/*
 * Loads a shared library with dlopen and wraps its handle, so symbols resolve through dlsym and
 * the library is closed when the wrapper is destroyed.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

class PosixSharedLibrary : public SharedLibrary {
public:
    explicit PosixSharedLibrary(void* handle) : m_handle(handle) {}
    ~PosixSharedLibrary() override { ::dlclose(m_handle); }
    // Copying is deleted so that each handle has one owner that calls dlclose.
    PosixSharedLibrary(const PosixSharedLibrary&) = delete;
    PosixSharedLibrary& operator=(const PosixSharedLibrary&) = delete;

    void* Symbol(const char* name) const override { return ::dlsym(m_handle, name); }

private:
    void* m_handle;
};

}  // namespace

std::unique_ptr<SharedLibrary> LoadSharedLibrary(const std::string& name, std::string* error) {
    // RTLD_NOW resolves every symbol at load, so unresolved dependencies fail here and not at
    // first use.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error != nullptr) {
            // dlerror can be null; the message then just names the library.
            const char* reason = ::dlerror();
            *error = reason != nullptr ? reason : "cannot load " + name;
        }
        return nullptr;
    }
    return std::make_unique<PosixSharedLibrary>(handle);
}

}  // namespace platform
