// What the hot key field makes of the keys pressed while it has the focus: it follows the
// held modifiers and yields a combination once a main key comes with at least one of them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/IInputHook.h"
#include "system/SysSettingRules.h"

namespace syspage {

class HotKeyCapture {
public:
    // A new combination for a key down of an acceptable main key with a modifier held;
    // nothing for every other event.
    std::optional<HotKey> OnKey(const platform::InputEvent& event);
    // Forgets the held modifiers (the field lost the focus, so their releases are not seen).
    void Reset() { m_held = HotKey{}; }
    const HotKey& Held() const { return m_held; }

private:
    HotKey m_held;
};

}  // namespace syspage
