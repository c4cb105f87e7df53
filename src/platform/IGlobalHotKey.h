// A key combination that reaches this program whichever window has the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class IGlobalHotKey {
public:
    virtual ~IGlobalHotKey() = default;

    // Registers (or moves) the combination known by `name`: modifiers are the bits Alt 1,
    // Ctrl 2, Shift 4, Win 8; key is a Windows virtual-key code. `pressed` runs on the
    // interface thread. False, with the reason in *error, when the combination is taken by
    // another program or cannot be registered here; the name is then not registered.
    virtual bool Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                          std::function<void()> pressed, std::string* error) = 0;
    virtual void Unregister(const std::string& name) = 0;

    // False where the desktop gives programs no global keys at all (a Wayland session without
    // the desktop portal's shortcuts): every registration fails, and no other key would do.
    virtual bool Offered() const { return true; }
};

}  // namespace platform
