/*
 * Drives KeyCapture with hook events written as short strings and checks the KeyFunction that
 * SetCapturedKey builds from each Outcome, and maps toolkit key events to the virtual-key codes
 * the driver stores through VirtualKeyOf. Each Outcome says whether the event was consumed, and
 * may carry a key to store with the modifier word held at that moment. The cases fix the modifier
 * bits as Ctrl 1, Shift 2, Alt 4 and Win 8, so Ctrl+Shift is 3. A second group checks that every
 * main-block key of a US keyboard, under any layout, gets a code that KeyName names by its cap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/KeyCapture.h"
#include "keys/VirtualKeyMap.h"
#include "settings/KeyNames.h"

namespace {

// A key event as the hook sees it: "+A2" is the key-down of 0xA2, "-A2" its key-up.
platform::InputEvent Event(const std::string& step) {
    // A first character of '+' means key-down and anything else key-up. The rest is parsed as hex,
    // and other event fields keep their defaults.
    platform::InputEvent event;
    event.keyDown = step[0] == '+';
    event.virtualKey = static_cast<std::uint32_t>(std::stoul(step.substr(1), nullptr, 16));
    return event;
}

// record gathers every stored key, and stored counts the outcomes that carried a key.
struct Captured {
    KeyFunction record;
    int stored = 0;
};

// Plays the steps into a capture and a record, as the editor does with every stored key.
Captured Play(KeyCapture& capture, const std::vector<std::string>& steps, bool target = true) {
    Captured out;
    for (const std::string& step : steps) {
        const KeyCapture::Outcome outcome = capture.OnEvent(target, Event(step));
        EXPECT_EQ(outcome.consumed, target) << step;
        if (outcome.setKey) {
            SetCapturedKey(&out.record, *outcome.setKey, outcome.modifiers);
            ++out.stored;
        }
    }
    return out;
}

// Each modifier press also stores key 0 with the modifiers held so far. That is why Ctrl+Shift+A
// counts 3 stores and Alt alone leaves key 0 with modifier 4. A later key replaces the earlier
// one, so the record keeps a single code (keypad 7 gives way to 0xBA).
TEST(KeyCaptureTest, CombinationsAsTheKeysFieldStoresThem) {
    const struct {
        const char* what;
        std::vector<std::string> steps;
        std::uint16_t modifiers;
        std::vector<std::uint8_t> keys;
        int stored;
    } cases[] = {
        {"Ctrl+Shift+A", {"+A2", "+A0", "+41"}, 3, {0x41}, 3},
        {"then B with both still held", {"+A2", "+A0", "+41", "+42"}, 0, {0x42}, 4},
        {"Alt alone", {"+A4"}, 4, {0}, 1},
        {"right Ctrl and right Alt", {"+A3", "+A5", "+2E"}, 5, {0x2E}, 3},
        {"Win+E", {"+5C", "+45"}, 8, {0x45}, 2},
        {"released Shift no longer counts", {"+A0", "-A0", "+A2", "+31"}, 1, {0x31}, 3},
        {"F13 changes nothing", {"+A2", "+7C", "-7C"}, 1, {0}, 1},
        {"a media key changes nothing", {"+AF", "-AF"}, 0, {}, 0},
        {"F12 is taken", {"+7B"}, 0, {0x7B}, 1},
        {"keypad 7 and OEM keys", {"+67", "+BA"}, 0, {0xBA}, 2},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so modifier state from one case cannot leak into the
        // next.
        KeyCapture capture;
        const Captured out = Play(capture, c.steps);
        EXPECT_EQ(out.record.modifiers, c.modifiers) << c.what;
        EXPECT_EQ(out.record.keys, c.keys) << c.what;
        EXPECT_EQ(out.stored, c.stored) << c.what;
    }
}

TEST(KeyCaptureTest, EventsOutsideTheFieldPassOnAndClearTheFlags) {
    KeyCapture capture;
    Play(capture, {"+A2", "+A0"});
    EXPECT_EQ(capture.Modifiers(), 3);
    // another application became active while both were held
    const Captured away = Play(capture, {"+41"}, false);
    EXPECT_EQ(away.stored, 0);
    EXPECT_EQ(capture.Modifiers(), 0);
    const Captured back = Play(capture, {"+41"});
    EXPECT_EQ(back.record.modifiers, 0);
    EXPECT_EQ(back.record.keys, std::vector<std::uint8_t>{0x41});
}

TEST(KeyCaptureTest, ClearButtonEmptiesTheKeysAndTheModifiers) {
    KeyFunction record;
    SetCapturedKey(&record, 0x41, 3);
    ClearCapturedKeys(&record);
    EXPECT_TRUE(record.keys.empty());
    EXPECT_EQ(record.modifiers, 0);
}

namespace tk = toolkitkey;

// A KeyEventCode is the key symbol, the XKB key code (0 when unknown) and an optional keypad flag.
// Latin letters follow the symbol, so Q at code 38 gives 0x51. Cyrillic letters, shifted digits
// and punctuation fall back to the position, and an unknown symbol gives 0.
TEST(VirtualKeyMapTest, KeyEventsBecomeTheCodesTheDriverStores) {
    const struct {
        const char* what;
        KeyEventCode event;
        std::uint8_t vk;
    } cases[] = {
        {"letter", {'A', 38}, 0x41},
        {"letter on another layout follows the layout", {'Q', 38}, 0x51},
        {"letter without position", {'Z', 0}, 0x5A},
        {"Cyrillic letter by position", {0x0444, 38}, 0x41},
        {"digit", {'1', 10}, 0x31},
        {"shifted digit by position", {'!', 10}, 0x31},
        {"shifted digit without position", {'!', 0}, 0x31},
        {"digit of a layout typing symbols there", {0xE9, 11}, 0x32},
        {"zero", {'0', 19}, 0x30},
        {"keypad digit", {'7', 79, true}, 0x67},
        {"keypad star", {'*', 63, true}, 0x6A},
        {"keypad plus", {'+', 86, true}, 0x6B},
        {"keypad minus", {'-', 82, true}, 0x6D},
        {"keypad point", {'.', 91, true}, 0x6E},
        {"keypad decimal comma", {',', 91, true}, 0x6E},
        {"keypad slash", {'/', 106, true}, 0x6F},
        {"keypad Enter", {tk::kEnter, 104, true}, 0x0D},
        {"keypad Home without Num Lock", {tk::kHome, 79, true}, 0x24},
        {"F1", {tk::kF1, 67}, 0x70},
        {"F12", {tk::kF1 + 11, 96}, 0x7B},
        {"F13", {tk::kF1 + 12, 191}, 0x7C},
        {"Escape", {tk::kEscape, 9}, 0x1B},
        {"Backspace", {tk::kBackspace, 22}, 0x08},
        {"Tab", {tk::kTab, 23}, 0x09},
        {"Shift+Tab", {tk::kBacktab, 23}, 0x09},
        {"Return", {tk::kReturn, 36}, 0x0D},
        {"Space", {tk::kSpace, 65}, 0x20},
        {"PageUp", {tk::kPageUp, 112}, 0x21},
        {"Left", {tk::kLeft, 113}, 0x25},
        {"Print", {tk::kPrint, 107}, 0x2C},
        {"Delete", {tk::kDelete, 119}, 0x2E},
        {"semicolon", {';', 47}, 0xBA},
        {"colon by position", {':', 47}, 0xBA},
        {"equals", {'=', 21}, 0xBB},
        {"comma", {',', 59}, 0xBC},
        {"minus", {'-', 20}, 0xBD},
        {"period", {'.', 60}, 0xBE},
        {"slash", {'/', 61}, 0xBF},
        {"grave", {'`', 49}, 0xC0},
        {"left bracket", {'[', 34}, 0xDB},
        {"backslash", {'\\', 51}, 0xDC},
        {"right bracket", {']', 35}, 0xDD},
        {"apostrophe", {'\'', 48}, 0xDE},
        {"key beside left Shift", {'<', 94}, 0xE2},
        {"question mark without position", {'?', 0}, 0xBF},
        {"left Shift", {tk::kShift, 50}, 0xA0},
        {"right Shift", {tk::kShift, 62}, 0xA1},
        {"left Ctrl", {tk::kControl, 37}, 0xA2},
        {"right Ctrl", {tk::kControl, 105}, 0xA3},
        {"Ctrl without position", {tk::kControl, 0}, 0xA2},
        {"left Alt", {tk::kAlt, 64}, 0xA4},
        {"right Alt", {tk::kAlt, 108}, 0xA5},
        {"AltGr", {tk::kAltGr, 108}, 0xA5},
        {"left Super", {tk::kSuperL, 133}, 0x5B},
        {"right Super", {tk::kSuperR, 134}, 0x5C},
        {"Meta on the right", {tk::kMeta, 134}, 0x5C},
        {"volume up", {tk::kVolumeUp, 123}, 0xAF},
        {"play", {tk::kMediaTogglePlayPause, 172}, 0xB3},
        {"unknown key", {0x01FFFFFF, 0}, 0x00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.event), c.vk) << c.what;
    }
}

TEST(VirtualKeyMapTest, EveryKeyOfAUsKeyboardIsCapturedAndNamedAsItsCap) {
    // XKB key code and the unshifted cap of the main block of a US keyboard.
    const std::vector<std::pair<std::uint32_t, std::string>> rows = {
        {10, "1"}, {11, "2"}, {12, "3"}, {13, "4"}, {14, "5"},  {15, "6"}, {16, "7"}, {17, "8"},
        {18, "9"}, {19, "0"}, {20, "-"}, {21, "="}, {24, "Q"},  {25, "W"}, {26, "E"}, {27, "R"},
        {28, "T"}, {29, "Y"}, {30, "U"}, {31, "I"}, {32, "O"},  {33, "P"}, {34, "["}, {35, "]"},
        {38, "A"}, {39, "S"}, {40, "D"}, {41, "F"}, {42, "G"},  {43, "H"}, {44, "J"}, {45, "K"},
        {46, "L"}, {47, ";"}, {48, "'"}, {49, "`"}, {51, "\\"}, {52, "Z"}, {53, "X"}, {54, "C"},
        {55, "V"}, {56, "B"}, {57, "N"}, {58, "M"}, {59, ","},  {60, "."}, {61, "/"}, {94, "<"},
    };
    for (const auto& [scanCode, cap] : rows) {
        // a layout typing another character there (a Cyrillic one, say) still names the cap
        const std::uint8_t vk = VirtualKeyOf({0x0430, scanCode});
        EXPECT_TRUE(IsNameableKey(vk)) << scanCode;
        EXPECT_EQ(KeyName(vk).second, cap) << scanCode;
    }
}

}  // namespace
