/*
 * Tracks which modifiers are held from key-down and key-up events and turns a main key pressed
 * with one of them into a HotKey.
 */
#include "system/HotKeyCapture.h"

namespace syspage {

std::optional<HotKey> HotKeyCapture::OnKey(const platform::InputEvent& event) {
    const std::uint32_t vk = event.virtualKey;
    bool* flag = nullptr;
    // The generic, left and right codes of a modifier share one flag, so releasing either side
    // clears it even while the other side is still down.
    if (vk == 0x11 || vk == 0xA2 || vk == 0xA3) {
        flag = &m_held.ctrl;
    } else if (vk == 0x10 || vk == 0xA0 || vk == 0xA1) {
        flag = &m_held.shift;
    } else if (vk == 0x12 || vk == 0xA4 || vk == 0xA5) {
        flag = &m_held.alt;
    } else if (vk == 0x5B || vk == 0x5C) {
        flag = &m_held.win;
    }
    if (flag != nullptr) {
        *flag = event.keyDown;
        return std::nullopt;
    }
    // Key-ups of main keys are ignored; example: Ctrl down, then 'H' down gives ctrl set and key
    // 0x48.
    if (!event.keyDown || !IsHotKeyMainKey(vk) || IsModifierKey(vk) || !m_held.HasModifier()) {
        return std::nullopt;
    }
    HotKey hotKey = m_held;
    hotKey.key = vk;
    return hotKey;
}

}  // namespace syspage
