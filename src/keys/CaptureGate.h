// When a key-capture field (the hot key field, the key editor's keys field) takes keys.
// Taking the focus alone never starts a capture, so a keyboard user passes the field with Tab
// like any other; the user starts it with a click, or with Space or Enter on the focused
// field, as shortcut fields of desktop settings tools do. While it captures, Escape pressed
// alone cancels it and leaves the stored keys as they were; every other combination is the
// field's to judge.
#pragma once

#include <cstdint>

#include "platform/IInputHook.h"

namespace capturegate {

enum class IdleKey {
    kStart,    // begin capturing
    kPass,     // leave it to the window (focus moves on, Escape closes the panel)
    kSwallow,  // the field types nothing itself
};

// A key pressed (Windows virtual-key code) on the focused field while it is not capturing.
IdleKey OnIdleKey(std::uint32_t virtualKey);

// True for the event that cancels a capture: Escape pressed while no modifier is held.
bool Cancels(const platform::InputEvent& event, bool modifierHeld);

}  // namespace capturegate
