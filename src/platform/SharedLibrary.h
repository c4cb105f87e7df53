// A shared library loaded when it is first needed, so that its start-up cost is paid only by
// runs that use it.
#pragma once

#include <memory>
#include <string>

namespace platform {

class SharedLibrary {
public:
    virtual ~SharedLibrary() = default;
    // The address of an exported symbol; null when the library has none of that name.
    virtual void* Symbol(const char* name) const = 0;
};

// Loads the library by its file name (for example "libcurl.so.4"); null when it cannot be
// loaded, with the reason in *error when given.
std::unique_ptr<SharedLibrary> LoadSharedLibrary(const std::string& name,
                                                 std::string* error = nullptr);

}  // namespace platform
