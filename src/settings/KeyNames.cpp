/*
 * Names virtual-key codes from a table built on first use, tells which codes the key capture
 * accepts, and gives the source text of each multi-function key action. KeyName and KeyNameCount
 * read the table. IsNameableKey uses its own ranges rather than the table. MultiFunctionActionName
 * picks one of three fixed lists by the key type.
 */
#include "settings/KeyNames.h"

#include <map>

namespace {

// The function-local static is filled once, on the first call, by the lambda, and every later call
// shares it. The generated runs and the named list do not overlap, so the table holds 10 digits,
// 10 numpad digits, 26 letters, 24 function keys and 34 named keys: 104 entries in all.
const std::map<std::uint8_t, std::string>& NameTable() {
    static const std::map<std::uint8_t, std::string> table = [] {
        std::map<std::uint8_t, std::string> t;
        for (int c = 0; c <= 9; ++c) {
            t[static_cast<std::uint8_t>(0x30 + c)] = std::string(1, static_cast<char>('0' + c));
            // Digit c fills two codes: 0x30 + c, named by the digit itself, and 0x60 + c, named
            // "Numpad" + c. For example, c = 7 gives 0x37 "7" and 0x67 "Numpad7".
            t[static_cast<std::uint8_t>(0x60 + c)] = "Numpad" + std::to_string(c);
        }
        for (int c = 0; c < 26; ++c) {
            t[static_cast<std::uint8_t>(0x41 + c)] = std::string(1, static_cast<char>('A' + c));
        }
        for (int c = 0; c < 24; ++c) {
            // The name uses c + 1 because the run starts at F1, so 0x70 is "F1" and 0x87 is "F24".
            t[static_cast<std::uint8_t>(0x70 + c)] = "F" + std::to_string(c + 1);
        }
        const std::pair<std::uint8_t, const char*> named[] = {
            {0x08, "Backspace"}, {0x09, "Tab"},         {0x0D, "Enter"},    {0x1B, "Esc"},
            {0x20, "Space"},     {0x21, "PageUp"},      {0x22, "PageDown"}, {0x23, "End"},
            {0x24, "Home"},      {0x25, "\u2190"},      {0x26, "\u2191"},   {0x27, "\u2192"},
            {0x28, "\u2193"},    {0x2C, "PrintScreen"}, {0x2D, "Insert"},   {0x2E, "Delete"},
            {0x6A, "Numpad*"},   {0x6B, "Numpad+"},     {0x6D, "Numpad-"},  {0x6E, "Numpad."},
            {0x6F, "Numpad/"},   {0xBA, ";"},           {0xBB, "="},        {0xBC, ","},
            {0xBD, "-"},         {0xBE, "."},           {0xBF, "/"},        {0xC0, "`"},
            {0xDB, "["},         {0xDC, "\\"},          {0xDD, "]"},        {0xDE, "'"},
            {0xDF, "!"},         {0xE2, "<"},
        };
        // This runs after the generated runs, so a named entry would replace a generated one for
        // the same code.
        for (const auto& [code, name] : named) {
            t[code] = name;
        }
        return t;
    }();
    return table;
}

bool InRange(std::uint8_t code, int low, int high) {
    return code >= low && code <= high;
}

}  // namespace

// The code comes back unchanged beside its name. For example, 0x41 gives {0x41, "A"}, and a code
// with no table entry gives "ErrKeyCode".
std::pair<std::uint8_t, std::string> KeyName(std::uint8_t code) {
    const auto& table = NameTable();
    const auto it = table.find(code);
    return {code, it == table.end() ? std::string("ErrKeyCode") : it->second};
}

std::size_t KeyNameCount() {
    return NameTable().size();
}

// The answer comes from ranges of its own, not from the name table, so the two sets are decided
// apart.
bool IsNameableKey(std::uint8_t code) {
    return InRange(code, 0x30, 0x39) || InRange(code, 0x60, 0x69) || InRange(code, 0x41, 0x5A) ||
           InRange(code, 0x70, 0x7B) || InRange(code, 0x6A, 0x6F) || InRange(code, 0x21, 0x28) ||
           InRange(code, 0x2C, 0x2E) || code == 0x20 || code == 0x0D || code == 0x1B ||
           InRange(code, 0x08, 0x09) || InRange(code, 0xBA, 0xE2) || InRange(code, 0x10, 0x12) ||
           InRange(code, 0xA0, 0xA5) || InRange(code, 0x5B, 0x5C);
}

std::string MultiFunctionActionName(std::int32_t mkeyType, std::int32_t action) {
    static const char* const kRotary[] = {"顺时针旋转", "逆时针旋转"};
    static const char* const kSlider[] = {"上划", "下划"};
    static const char* const kTouchPad[] = {
        "单指单击", "双指单击",   "双指左划",   "双指右划",       "双指上划",
        "双指下划", "双指向外划", "双指向内划", "双指顺时针旋转", "双指逆时针旋转",
        "三指左划", "三指右划",   "四指单击"};
    const char* const* names = nullptr;
    std::int32_t count = 0;
    // Types 2 and 4 share the two-entry list, type 1 has its own two entries and type 32 has
    // thirteen. Any other type returns empty before the action is looked at.
    switch (mkeyType) {
        case 2:
        case 4:
            names = kRotary;
            count = 2;
            break;
        case 1:
            names = kSlider;
            count = 2;
            break;
        case 32:
            names = kTouchPad;
            count = 13;
            break;
        default:
            return {};
    }
    // count bounds the index into the chosen list. For type 32, action 12 gives the last entry,
    // while action 13 or -1 gives an empty string.
    if (action < 0 || action >= count) {
        return {};
    }
    return names[action];
}
