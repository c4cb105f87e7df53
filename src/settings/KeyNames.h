// Names of the keyboard keys a key function can hold (Windows virtual-key codes, which the
// driver stores), and the names of the actions of multi-function keys.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The table entry of a virtual-key code; a code without an entry is named "ErrKeyCode".
std::pair<std::uint8_t, std::string> KeyName(std::uint8_t code);

// Number of entries of the key name table.
std::size_t KeyNameCount();

// Keys that the key capture of the editor and of the hot key field accept: the named keys
// and the modifiers.
bool IsNameableKey(std::uint8_t code);

// Source text (untranslated) of action `action` of a multi-function key of type `mkeyType`;
// empty for an unknown type or action.
std::string MultiFunctionActionName(std::int32_t mkeyType, std::int32_t action);
