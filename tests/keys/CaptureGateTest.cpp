// When a key-capture field starts and stops taking keys.
#include <gtest/gtest.h>

#include "keys/CaptureGate.h"

namespace {

using capturegate::IdleKey;

TEST(CaptureGateTest, OnlySpaceOrEnterStartAndTabAndEscapeLeaveTheFieldFree) {
    const struct {
        std::uint32_t vk;
        IdleKey action;
    } cases[] = {
        {0x20, IdleKey::kStart},   {0x0D, IdleKey::kStart},  {0x09, IdleKey::kPass},
        {0x1B, IdleKey::kPass},    {0x41, IdleKey::kSwallow}, {0x11, IdleKey::kSwallow},
        {0x74, IdleKey::kSwallow}, {0, IdleKey::kSwallow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capturegate::OnIdleKey(c.vk), c.action) << std::hex << c.vk;
    }
}

TEST(CaptureGateTest, EscapeCancelsOnlyWhenPressedAlone) {
    const struct {
        bool down;
        std::uint32_t vk;
        bool modifierHeld;
        bool cancels;
    } cases[] = {
        {true, 0x1B, false, true},
        {true, 0x1B, true, false},   // Ctrl+Escape and the like stay combinations
        {false, 0x1B, false, false}, // the release of an Escape that started elsewhere
        {true, 0x09, false, false},  // Tab is a key like any other while capturing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capturegate::Cancels({c.down, c.vk, 0}, c.modifierHeld), c.cancels)
            << c.down << " " << c.vk << " " << c.modifierHeld;
    }
}

}  // namespace
