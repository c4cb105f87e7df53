/*
 * Maps a window-system key event to a Windows virtual-key code by trying four sources in turn.
 * Modifiers come first, then the numeric keypad, then Latin letters by their key number, then the
 * key's position on a US keyboard. Anything left is looked up by the toolkit key number. Each
 * lookup table is built once, on its first use, by a lambda held in a function-local static; 0
 * means the key has no code.
 */
#include "keys/VirtualKeyMap.h"

#include <map>

namespace {

namespace tk = toolkitkey;

// Keys by their position: XKB key codes of a US keyboard (evdev codes + 8).
std::uint8_t ByPosition(std::uint32_t scanCode) {
    static const std::map<std::uint32_t, std::uint8_t> table = [] {
        std::map<std::uint32_t, std::uint8_t> t;
        for (std::uint32_t i = 0; i < 9; ++i) {
            // Key code 10 gives '1' and 18 gives '9'; code 19 then gives '0', which ends the digit
            // row.
            t[10 + i] = static_cast<std::uint8_t>('1' + i);
        }
        t[19] = '0';
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const std::uint32_t firsts[] = {24, 38, 52};
        // Each row runs from its first code, one code per letter: "QWERTYUIOP" from 24 puts 'Q' at
        // 24 and 'P' at 33, and "ZXCVBNM" from 52 ends with 'M' at 58.
        for (int r = 0; r < 3; ++r) {
            for (std::uint32_t i = 0; rows[r][i] != '\0'; ++i) {
                t[firsts[r] + i] = static_cast<std::uint8_t>(rows[r][i]);
            }
        }
        const std::pair<std::uint32_t, std::uint8_t> oem[] = {
            {20, 0xBD}, {21, 0xBB}, {34, 0xDB}, {35, 0xDD}, {47, 0xBA}, {48, 0xDE},
            {49, 0xC0}, {51, 0xDC}, {59, 0xBC}, {60, 0xBE}, {61, 0xBF}, {94, 0xE2},
        };
        // These codes lie outside the digit and letter runs filled above, so nothing is
        // overwritten.
        for (const auto& [code, vk] : oem) {
            t[code] = vk;
        }
        return t;
    }();
    const auto it = table.find(scanCode);
    // 0 tells VirtualKeyOf that the position is unknown, so it goes on to ByKey.
    return it == table.end() ? 0 : it->second;
}

std::uint8_t KeypadKey(int key) {
    if (key >= '0' && key <= '9') {
        // '0' gives 0x60 and '7' gives 0x67.
        return static_cast<std::uint8_t>(0x60 + (key - '0'));
    }
    switch (key) {
        case '*':
            return 0x6A;
        case '+':
            return 0x6B;
        case '-':
            return 0x6D;
        case '.':
        case ',':  // the decimal key of layouts with a decimal comma
            return 0x6E;
        case '/':
            return 0x6F;
        default:
            // 0 sends a keypad key without its own code on to ByKey.
            return 0;
    }
}

// Keys by the toolkit's key number: named keys, and characters as a US keyboard types them
// when the position is unknown (shifted symbols name the key that types them).
std::uint8_t ByKey(int key) {
    static const std::map<int, std::uint8_t> table = [] {
        std::map<int, std::uint8_t> t = {
            {tk::kSpace, 0x20},         {tk::kEscape, 0x1B},
            {tk::kTab, 0x09},           {tk::kBacktab, 0x09},
            {tk::kBackspace, 0x08},     {tk::kReturn, 0x0D},
            {tk::kEnter, 0x0D},         {tk::kInsert, 0x2D},
            {tk::kDelete, 0x2E},        {tk::kPause, 0x13},
            {tk::kPrint, 0x2C},         {tk::kClear, 0x0C},
            {tk::kHome, 0x24},          {tk::kEnd, 0x23},
            {tk::kLeft, 0x25},          {tk::kUp, 0x26},
            {tk::kRight, 0x27},         {tk::kDown, 0x28},
            {tk::kPageUp, 0x21},        {tk::kPageDown, 0x22},
            {tk::kCapsLock, 0x14},      {tk::kNumLock, 0x90},
            {tk::kScrollLock, 0x91},    {tk::kMenu, 0x5D},
            {tk::kVolumeMute, 0xAD},    {tk::kVolumeDown, 0xAE},
            {tk::kVolumeUp, 0xAF},      {tk::kMediaNext, 0xB0},
            {tk::kMediaPrevious, 0xB1}, {tk::kMediaStop, 0xB2},
            {tk::kMediaPlay, 0xB3},     {tk::kMediaTogglePlayPause, 0xB3},
        };
        // kF24 − kF1 is 23, so F1 gives 0x70 and F24 gives 0x87.
        for (int f = tk::kF1; f <= tk::kF24; ++f) {
            t[f] = static_cast<std::uint8_t>(0x70 + (f - tk::kF1));
        }
        for (int c = '0'; c <= '9'; ++c) {
            t[c] = static_cast<std::uint8_t>(c);
        }
        const std::pair<char, std::uint8_t> characters[] = {
            {';', 0xBA}, {':', 0xBA}, {'=', 0xBB},  {'+', 0xBB}, {',', 0xBC},  {'<', 0xBC},
            {'-', 0xBD}, {'_', 0xBD}, {'.', 0xBE},  {'>', 0xBE}, {'/', 0xBF},  {'?', 0xBF},
            {'`', 0xC0}, {'~', 0xC0}, {'[', 0xDB},  {'{', 0xDB}, {'\\', 0xDC}, {'|', 0xDC},
            {']', 0xDD}, {'}', 0xDD}, {'\'', 0xDE}, {'"', 0xDE}, {'!', '1'},   {'@', '2'},
            {'#', '3'},  {'$', '4'},  {'%', '5'},   {'^', '6'},  {'&', '7'},   {'*', '8'},
            {'(', '9'},  {')', '0'},
        };
        for (const auto& [c, vk] : characters) {
            // A shifted symbol shares the code of the key that types it, so ';' and ':' both give
            // 0xBA.
            t[static_cast<unsigned char>(c)] = vk;
        }
        return t;
    }();
    const auto it = table.find(key);
    return it == table.end() ? 0 : it->second;
}

// Left and right modifiers by their XKB key codes; the left code when the key code is unknown.
std::uint8_t ModifierKey(const KeyEventCode& event) {
    const std::uint32_t sc = event.scanCode;
    switch (event.key) {
        case tk::kShift:
            return sc == 62 ? 0xA1 : 0xA0;
        case tk::kControl:
            return sc == 105 ? 0xA3 : 0xA2;
        case tk::kAlt:
            return sc == 108 ? 0xA5 : 0xA4;
        case tk::kAltGr:
            // AltGr gives the same code as Alt with key code 108, whatever its own key code.
            return 0xA5;
        case tk::kMeta:
        case tk::kSuperL:
        case tk::kSuperR:
            // With key code 0, kSuperR still gives 0x5C, while kMeta and kSuperL give 0x5B.
            return (sc == 134 || (sc == 0 && event.key == tk::kSuperR)) ? 0x5C : 0x5B;
        default:
            return 0;
    }
}

}  // namespace

std::uint8_t VirtualKeyOf(const KeyEventCode& event) {
    // Modifiers are tested first, so a modifier key is never looked up by position or key number.
    if (const std::uint8_t modifier = ModifierKey(event); modifier != 0) {
        return modifier;
    }
    // Keypad keys are handled before the position and key lookups, so keypad '5' gives 0x65 rather
    // than the main-row code '5' that ByKey would return.
    if (event.keypad) {
        if (const std::uint8_t vk = KeypadKey(event.key); vk != 0) {
            return vk;
        }
        return ByKey(event.key);  // navigation keys of a keypad without Num Lock, its Enter
    }
    // Letters keep their key number, so they follow the active layout rather than the key's
    // position.
    if (event.key >= 'A' && event.key <= 'Z') {
        return static_cast<std::uint8_t>(event.key);
    }
    // A key at code 20 gives 0xBD whichever character the layout types with it.
    if (const std::uint8_t vk = ByPosition(event.scanCode); vk != 0) {
        return vk;
    }
    // This is the fallback for key code 0 or a code with no position entry, such as named keys.
    return ByKey(event.key);
}
