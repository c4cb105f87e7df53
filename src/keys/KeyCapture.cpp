/*
 * Turns keyboard hook events into a captured key combination. OnEvent keeps four modifier flags up
 * to date across key-down and key-up events and reports the key and modifier mask to store.
 * SetCapturedKey then writes them into a KeyFunction record. The flags live in the KeyCapture
 * object between events, so a modifier pressed before a key is combined with it.
 */
#include "keys/KeyCapture.h"

#include "settings/KeyNames.h"

namespace {

enum class Modifier { None, Ctrl, Shift, Alt, Win };

// The hook sees the left and right codes of the modifiers, never the generic 0x10-0x12.
Modifier ModifierOf(std::uint32_t vk) {
    switch (vk) {
        case 0xA2:
        case 0xA3:
            return Modifier::Ctrl;
        case 0xA0:
        case 0xA1:
            return Modifier::Shift;
        case 0xA4:
        case 0xA5:
            return Modifier::Alt;
        case 0x5B:
        case 0x5C:
            return Modifier::Win;
        default:
            return Modifier::None;
    }
}

bool IsModifierKey(std::uint32_t vk) {
    // The generic codes 0x10-0x12 also count as modifiers here, though they map to no flag, so a
    // key-down of one is stored as key 0 with whatever flags are held.
    return ModifierOf(vk) != Modifier::None || (vk >= 0x10 && vk <= 0x12);
}

}  // namespace

KeyCapture::Outcome KeyCapture::OnEvent(bool captureTarget, const platform::InputEvent& event) {
    Outcome outcome;
    if (!captureTarget) {
        ClearFlags();
        return outcome;
    }
    outcome.consumed = true;
    const Modifier modifier = ModifierOf(event.virtualKey);
    bool* const flag = modifier == Modifier::Ctrl    ? &m_ctrl
                       : modifier == Modifier::Shift ? &m_shift
                       : modifier == Modifier::Alt   ? &m_alt
                       : modifier == Modifier::Win   ? &m_win
                                                     : nullptr;
    if (!event.keyDown) {
        if (flag != nullptr) {
            *flag = false;
        }
        return outcome;
    }
    if (flag != nullptr) {
        *flag = true;
    }
    // Codes above 0xFF are refused before the narrowing cast, so a large code cannot wrap onto a
    // nameable byte. Such a key-down and a key that is not nameable stay consumed but store
    // nothing, though a modifier's flag has already been set above.
    if (event.virtualKey > 0xFF || !IsNameableKey(static_cast<std::uint8_t>(event.virtualKey))) {
        return outcome;
    }
    outcome.modifiers = Modifiers();
    if (IsModifierKey(event.virtualKey)) {
        outcome.setKey = 0;
    } else {
        outcome.setKey = static_cast<std::uint8_t>(event.virtualKey);
        ClearFlags();
    }
    return outcome;
}

std::uint16_t KeyCapture::Modifiers() const {
    std::uint16_t mask = 0;
    if (m_shift) {
        mask |= keyfunc::kShift;
    }
    if (m_ctrl) {
        mask |= keyfunc::kCtrl;
    }
    if (m_alt) {
        mask |= keyfunc::kAlt;
    }
    if (m_win) {
        mask |= keyfunc::kWin;
    }
    return mask;
}

void KeyCapture::ClearFlags() {
    m_ctrl = m_shift = m_alt = m_win = false;
}

void SetCapturedKey(KeyFunction* record, std::uint8_t vk, std::uint16_t modifiers) {
    record->keys.assign(1, vk);
    record->modifiers = modifiers;
}

void ClearCapturedKeys(KeyFunction* record) {
    record->keys.clear();
    record->modifiers = 0;
}
