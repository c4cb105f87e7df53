// The per-user entry that starts a program when the user logs on.
#pragma once

#include <string>

namespace platform {

class IAutostart {
public:
    virtual ~IAutostart() = default;

    // Stores (enable) or removes the entry `name` that starts `command`.
    virtual bool Set(const std::string& name, bool enable, const std::string& command) = 0;

    // The command stored under `name`; empty when there is none.
    virtual std::string Get(const std::string& name) const = 0;
};

}  // namespace platform
