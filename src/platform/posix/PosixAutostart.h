// Autostart entries as XDG desktop files in $XDG_CONFIG_HOME/autostart.
#pragma once

#include "platform/IAutostart.h"

namespace platform::posix {

class PosixAutostart : public IAutostart {
public:
    bool Set(const std::string& name, bool enable, const std::string& command) override;
    std::string Get(const std::string& name) const override;

    // The Exec value for a program path, quoted as desktop entries require; and back.
    static std::string QuoteExec(const std::string& path);
    static std::string UnquoteExec(const std::string& value);
};

}  // namespace platform::posix
