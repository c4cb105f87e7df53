// The decisions of the system settings page that do not need a widget: the hot key and its
// text, the backup file's extension, the firmware text, the display tool's argument and the
// feedback address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace syspage {

// The modifier bits the hot key is registered with (the values the driver's world uses).
constexpr std::uint32_t kModAlt = 1;
constexpr std::uint32_t kModControl = 2;
constexpr std::uint32_t kModShift = 4;
constexpr std::uint32_t kModWin = 8;

struct HotKey {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool win = false;
    std::uint32_t key = 0;  // virtual-key code

    std::uint32_t Modifiers() const;
    bool HasModifier() const { return shift || ctrl || alt || win; }
    friend bool operator==(const HotKey&, const HotKey&) = default;
};

// Ctrl + Alt + H.
HotKey DefaultHotKey();

// Shift, Ctrl, Alt and Win in their plain, left and right forms.
bool IsModifierKey(std::uint32_t virtualKey);
// The keys that may carry the hot key (digits, letters, keypad, F1-F12, navigation, editing,
// Space, Enter, Esc, Backspace, Tab and the punctuation range).
bool IsHotKeyMainKey(std::uint32_t virtualKey);

// "Shift + ", "Ctrl + ", "Alt + ", "Win + " for the held modifiers in that order, then the
// key's name as keyName gives it.
std::string HotKeyText(const HotKey& hotKey,
                       const std::function<std::string(std::uint32_t)>& keyName);

// The backup file's path: ".ek" appended when the chosen name has no extension, any other
// extension replaced by ".ek"; ".EK" and the like stay.
std::string BackupFilePath(const std::string& chosen);

// The firmware version line: what follows the first "_" of type + "_" + version.
std::string FirmwareText(const std::string& devType, const std::string& devVersion);

// The one argument of the display tool: {"BrandName", "LangName"} wrapped as Json=...JsonEnd.
std::string DisplayToolArgument(const std::string& brandName, const std::string& languageName);

// The feedback page with the language asked for: "?lang=zh-CN" for a Chinese language name,
// else "?lang=en".
std::string FeedbackUrl(const std::string& baseUrl, const std::string& languageName);

}  // namespace syspage

namespace syspage {

// The system's text for why a file cannot be written at `path` (the folder is missing or not
// writable, the name is a folder, ...), found by looking again after the write failed.
std::string WriteFailureReason(const std::string& path);
// The system's text for why `path` cannot be read; empty when it can be read (its content is
// then what failed).
std::string ReadFailureReason(const std::string& path);

}  // namespace syspage
