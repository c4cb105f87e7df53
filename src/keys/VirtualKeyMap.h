// Turns a key event of the window system into the Windows virtual-key code that the settings
// document stores for the driver. One table serves the key function editor and the hot key
// field.
#pragma once

#include <cstdint>

// Key numbers of the toolkit's key events (the same values as its key enumeration; the user
// interface checks them at compile time), so that this table stays free of the toolkit.
namespace toolkitkey {
constexpr int kSpace = 0x20;
constexpr int kEscape = 0x01000000;
constexpr int kTab = 0x01000001;
constexpr int kBacktab = 0x01000002;
constexpr int kBackspace = 0x01000003;
constexpr int kReturn = 0x01000004;
constexpr int kEnter = 0x01000005;  // the keypad's Enter
constexpr int kInsert = 0x01000006;
constexpr int kDelete = 0x01000007;
constexpr int kPause = 0x01000008;
constexpr int kPrint = 0x01000009;
constexpr int kClear = 0x0100000b;
constexpr int kHome = 0x01000010;
constexpr int kEnd = 0x01000011;
constexpr int kLeft = 0x01000012;
constexpr int kUp = 0x01000013;
constexpr int kRight = 0x01000014;
constexpr int kDown = 0x01000015;
constexpr int kPageUp = 0x01000016;
constexpr int kPageDown = 0x01000017;
constexpr int kShift = 0x01000020;
constexpr int kControl = 0x01000021;
constexpr int kMeta = 0x01000022;
constexpr int kAlt = 0x01000023;
constexpr int kCapsLock = 0x01000024;
constexpr int kNumLock = 0x01000025;
constexpr int kScrollLock = 0x01000026;
constexpr int kF1 = 0x01000030;
constexpr int kF24 = 0x01000047;
constexpr int kSuperL = 0x01000053;
constexpr int kSuperR = 0x01000054;
constexpr int kMenu = 0x01000055;
constexpr int kVolumeDown = 0x01000070;
constexpr int kVolumeMute = 0x01000071;
constexpr int kVolumeUp = 0x01000072;
constexpr int kMediaPlay = 0x01000080;
constexpr int kMediaStop = 0x01000081;
constexpr int kMediaPrevious = 0x01000082;
constexpr int kMediaNext = 0x01000083;
constexpr int kMediaTogglePlayPause = 0x01000086;
constexpr int kAltGr = 0x01001103;
}  // namespace toolkitkey

struct KeyEventCode {
    int key = 0;                 // toolkit key number
    std::uint32_t scanCode = 0;  // XKB key code (evdev code + 8); 0 when unknown
    bool keypad = false;         // the key is on the numeric keypad
};

// The virtual-key code of the event, or 0 when it has none. Modifiers give their left or right
// code by the key code (left when unknown); digits, punctuation (0xBA-0xE2) and, on layouts
// without Latin letters, letters go by their position on a US keyboard, as Windows names them;
// Latin letters follow the layout.
std::uint8_t VirtualKeyOf(const KeyEventCode& event);
