// The key function record: what the driver does when a programmable control (express key,
// soft key, pen button, multi-function key action) is used; its JSON form in the settings
// document and the text by which it is shown.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace keyfunc {
// Kind bits of EKFunc.
constexpr std::uint32_t kKeyboard = 0x01;
constexpr std::uint32_t kMouse = 0x02;
constexpr std::uint32_t kSwitch = 0x04;
constexpr std::uint32_t kRunApp = 0x08;
constexpr std::uint32_t kMultimedia = 0x10;
constexpr std::uint32_t kShowWindow = 0x20;
// Whole EKFunc values that mark a key the model does not have, and one that gets no control.
constexpr std::uint32_t kAbsentKey = 0x40000000;
constexpr std::uint32_t kHiddenKey = 0x80000000;
// Modifier bits of CombKeyMask.
constexpr std::uint16_t kCtrl = 0x01;
constexpr std::uint16_t kShift = 0x02;
constexpr std::uint16_t kAlt = 0x04;
constexpr std::uint16_t kWin = 0x08;
}  // namespace keyfunc

struct KeyFunction {
    std::uint32_t kinds = 0;         // EKFunc
    std::int32_t mouseFunc = 0;      // MouseKeyFun
    std::int32_t switchFunc = 0;     // SwitchFun
    std::int32_t multimedia = 0;     // Multimedia
    std::int32_t showFunc = 2;       // ShowFunc
    std::int32_t mekIndex = 0;       // mekIndex, kept for the multi-function key editor
    std::uint16_t modifiers = 0;     // CombKeyMask
    std::vector<std::uint8_t> keys;  // KeyValue: virtual-key codes; one element after a read
    std::string appPath;             // AppPath (UTF-8)
    std::string customName;          // CustomName (UTF-8)

    bool operator==(const KeyFunction&) const = default;
};

// Translates a source text of the language table; the default shows the source text.
using TranslateFn = std::function<std::string(const std::string&)>;

// Fills every field of `record` from a key function object. Members missing (or of another
// type) read 0 or empty, so a missing KeyValue leaves the single key code 0.
void KeyFunctionFromJson(const Json::Value& object, KeyFunction* record);
Json::Value KeyFunctionToJson(const KeyFunction& record);

// The text shown for a key function ("(name)" + kinds joined by ";"), with the untranslated
// source texts passed through `translate`.
std::string KeyFunctionText(const KeyFunction& record, const TranslateFn& translate = {});
// The keyboard combination alone, e.g. "Ctrl+Shift+A ".
std::string KeyComboText(const KeyFunction& record);
// The text of a control that has no key function.
std::string UndefinedKeyText(const TranslateFn& translate = {});

// The FuncType of the driver's multimedia key description (the device record's Multimedia
// object: KeyCount and members "Key<n>" with KeyCode and FuncType) for `keyCode`. `funcType`
// is left unchanged when no entry matches or `multimedia` is not an object.
bool MultimediaKeyFunction(const Json::Value& multimedia, std::int32_t keyCode,
                           std::int32_t* funcType);
