/*
 * Decides, from Windows virtual-key codes, what an idle focused key-capture field does with a key,
 * and which event ends a capture.
 */
#include "keys/CaptureGate.h"

namespace capturegate {

namespace {

constexpr std::uint32_t kVkTab = 0x09;
constexpr std::uint32_t kVkReturn = 0x0D;
constexpr std::uint32_t kVkEscape = 0x1B;
constexpr std::uint32_t kVkSpace = 0x20;

}  // namespace

IdleKey OnIdleKey(std::uint32_t virtualKey) {
    switch (virtualKey) {
        case kVkSpace:
        case kVkReturn:
            return IdleKey::kStart;
        case kVkTab:
        case kVkEscape:
            return IdleKey::kPass;
        default:
            // Every other key, letters included, is swallowed, so an idle field types nothing.
            return IdleKey::kSwallow;
    }
}

// Escape with a modifier held, or a key release, does not cancel; such combinations are left to
// the field.
bool Cancels(const platform::InputEvent& event, bool modifierHeld) {
    return event.keyDown && event.virtualKey == kVkEscape && !modifierHeld;
}

}  // namespace capturegate
