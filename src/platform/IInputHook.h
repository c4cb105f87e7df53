// Low-level keyboard or mouse input taken while a key-capture field has the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct InputEvent {
    bool keyDown = false;
    std::uint32_t virtualKey = 0;  // Windows virtual-key code, as the settings document stores it
    std::uint32_t mouseButton = 0;
};

// Returns true when the event is consumed and must not reach other windows.
using InputHookProc = std::function<bool(const InputEvent&)>;

class IInputHook {
public:
    virtual ~IInputHook() = default;

    // Installs the hook; true when already installed. False when the input cannot be taken
    // from the whole desktop (LastError says why); the program's own input still reaches
    // `proc` until Stop.
    virtual bool Start(InputHookProc proc, bool mouse) = 0;
    virtual bool Stop() = 0;
    virtual std::string LastError() const = 0;
};

}  // namespace platform
