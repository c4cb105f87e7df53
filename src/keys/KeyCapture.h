// Key capture of the key function editor and the hot key field: the modifier keys held down,
// as seen by the keyboard hook, and what each key event does to the captured combination.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/IInputHook.h"
#include "settings/KeyFunction.h"

class KeyCapture {
public:
    struct Outcome {
        bool consumed = false;  // the event must reach no other window
        // A key to store with SetKey (0 for a combination of modifiers alone).
        std::optional<std::uint8_t> setKey;
        std::uint16_t modifiers = 0;  // CombKeyMask to store with it
    };

    // One event seen by the hook. `captureTarget` is false when the application is not
    // active or the keys field does not have the focus: the flags are cleared and the event
    // passes on. Otherwise every event is consumed; a key-down of a nameable key yields the
    // key to store, and a key other than a modifier clears the flags once stored, so a second
    // key pressed while the modifiers are still held is stored alone.
    Outcome OnEvent(bool captureTarget, const platform::InputEvent& event);

    // The modifiers held, as CombKeyMask bits.
    std::uint16_t Modifiers() const;
    void ClearFlags();

private:
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_alt = false;
    bool m_win = false;
};

// SetKey: the keys list becomes exactly [vk] and the modifiers the given mask.
void SetCapturedKey(KeyFunction* record, std::uint8_t vk, std::uint16_t modifiers);
// The clear button: no keys, no modifiers.
void ClearCapturedKeys(KeyFunction* record);
