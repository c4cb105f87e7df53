/*
 * Converts a key function record to and from its JSON object and renders it as short display text.
 * KeyFunctionText walks the kind bits in a fixed order and appends one ';'-ended part for each set
 * bit, using the code tables, the key names or AppTitle. It then strips trailing separators, falls
 * back to the undefined text, and prefixes any custom name in parentheses. Translation is
 * optional: with an empty TranslateFn the source texts are used as they stand.
 */
#include "settings/KeyFunction.h"

#include <algorithm>
#include <cctype>

#include "app/SysUtils.h"
#include "settings/JsonFields.h"
#include "settings/KeyNames.h"

namespace {

std::string Tr(const TranslateFn& translate, const std::string& text) {
    // An empty function object means no translation.
    return translate ? translate(text) : text;
}

const char* CodeText(std::int32_t code, const char* const* texts, std::int32_t count) {
    // Out-of-range codes give null. For example, mouse code 6 is past the six entries, and so is
    // any negative code.
    return code >= 0 && code < count ? texts[code] : nullptr;
}

const char* const kMouseTexts[] = {"鼠标左键", "鼠标中键", "鼠标右键",
                                   "向前滚轮", "向后滚轮", "左键双击"};
const char* const kSwitchTexts[] = {"切换屏幕", "切换笔刷"};
const char* const kMediaTexts[] = {"静音", "音量增大", "音量减小", "上一首", "暂停/播放", "下一首"};
const char* const kShowTexts[] = {"显示驱动界面", "显示硬快捷键功能", "显示键值视图"};

void AppendPart(std::string* text, const TranslateFn& translate, const char* source) {
    // Even a null source adds its ';', so an unknown code leaves an empty part. Only separators at
    // the very end are trimmed later.
    if (source != nullptr) {
        *text += Tr(translate, source);
    }
    *text += ";";
}

// File name of a path without its folder and without a program extension; either separator
// is a folder end, since profiles may hold paths written on another system. Only the endings
// that mark a program are dropped: on Linux a dot is as likely part of the name
// ("gimp-2.10", "blender-4.1").
std::string AppTitle(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static const char* const kProgramExtensions[] = {".exe", ".bat", ".sh", ".py", ".appimage"};
    const auto dot = name.rfind('.');
    // A name with no dot, or whose only dot comes first as in ".profile", is kept whole.
    if (dot == std::string::npos || dot == 0) {
        return name;
    }
    std::string ending = name.substr(dot);
    // The ending is compared case-insensitively, so "Tool.EXE" becomes "Tool", while "gimp-2.10"
    // keeps its ending.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : kProgramExtensions) {
        if (ending == known) {
            name.erase(dot);
            break;
        }
    }
    return name;
}

void EraseAll(std::string* text, const std::string& what) {
    // The search resumes at the erase position, because the following text has shifted there. For
    // example, "Numpad1 Numpad2" becomes "1 2".
    for (auto pos = text->find(what); pos != std::string::npos; pos = text->find(what, pos)) {
        text->erase(pos, what.size());
    }
}

}  // namespace

void KeyFunctionFromJson(const Json::Value& object, KeyFunction* record) {
    // Cleared first so the record ends with exactly one key code, the one taken from KeyValue.
    record->keys.clear();
    record->kinds = ReadUInt(object, "EKFunc", 0);
    record->mekIndex = ReadInt(object, "mekIndex", 0);
    // Only the low 16 bits of CombKeyMask are kept, and only the low 8 bits of KeyValue.
    record->modifiers = static_cast<std::uint16_t>(ReadUInt(object, "CombKeyMask", 0) & 0xFFFFu);
    record->keys.push_back(static_cast<std::uint8_t>(ReadUInt(object, "KeyValue", 0) & 0xFFu));
    record->mouseFunc = ReadInt(object, "MouseKeyFun", 0);
    record->switchFunc = ReadInt(object, "SwitchFun", 0);
    record->multimedia = ReadInt(object, "Multimedia", 0);
    record->showFunc = ReadInt(object, "ShowFunc", 0);
    record->appPath = ReadString(object, "AppPath");
    record->customName = ReadString(object, "CustomName");
}

Json::Value KeyFunctionToJson(const KeyFunction& record) {
    Json::Value out(Json::objectValue);
    out["EKFunc"] = Json::Value(static_cast<Json::UInt>(record.kinds));
    out["MouseKeyFun"] = record.mouseFunc;
    out["SwitchFun"] = record.switchFunc;
    out["Multimedia"] = record.multimedia;
    out["ShowFunc"] = record.showFunc;
    out["CombKeyMask"] = static_cast<Json::UInt>(record.modifiers);
    // Only the first key code is written, and an empty key list writes 0.
    out["KeyValue"] = static_cast<Json::UInt>(record.keys.empty() ? 0 : record.keys.front());
    out["mekIndex"] = record.mekIndex;
    out["AppPath"] = record.appPath;
    out["CustomName"] = record.customName;
    return out;
}

std::string KeyComboText(const KeyFunction& record) {
    std::string text;
    // Modifiers always come out in the order Ctrl, Shift, Alt, Win. Each named key is followed by
    // a space.
    if (record.modifiers & keyfunc::kCtrl) text += "Ctrl+";
    if (record.modifiers & keyfunc::kShift) text += "Shift+";
    if (record.modifiers & keyfunc::kAlt) text += "Alt+";
    if (record.modifiers & keyfunc::kWin) text += "Win+";
    for (const std::uint8_t code : record.keys) {
        // Key codes without a name are skipped.
        if (IsNameableKey(code)) {
            text += KeyName(code).second;
            text += ' ';
        }
    }
    // Removes every "Numpad" in the whole text, so a numpad key shows under its bare name.
    EraseAll(&text, "Numpad");
    return text;
}

std::string UndefinedKeyText(const TranslateFn& translate) {
    return Tr(translate, "未定义");
}

std::string KeyFunctionText(const KeyFunction& record, const TranslateFn& translate) {
    // A record with the top bit of its kind word set renders as empty text, before any other
    // check.
    if (record.kinds & 0x80000000u) {
        return {};
    }
    std::string text;
    // Parts always come in this order: show window, keyboard, mouse, switch, run app, multimedia.
    if (record.kinds & keyfunc::kShowWindow) {
        AppendPart(&text, translate, CodeText(record.showFunc, kShowTexts, 3));
    }
    if (record.kinds & keyfunc::kKeyboard) {
        std::string combo = KeyComboText(record);
        // All spaces are removed, including the one after each key name, so the combo reads like
        // "Ctrl+A".
        combo.erase(std::remove(combo.begin(), combo.end(), ' '), combo.end());
        text += combo + ";";
    }
    if (record.kinds & keyfunc::kMouse) {
        AppendPart(&text, translate, CodeText(record.mouseFunc, kMouseTexts, 6));
    }
    if (record.kinds & keyfunc::kSwitch) {
        AppendPart(&text, translate, CodeText(record.switchFunc, kSwitchTexts, 2));
    }
    if (record.kinds & keyfunc::kRunApp) {
        text += AppTitle(record.appPath) + ";";
    }
    if (record.kinds & keyfunc::kMultimedia) {
        AppendPart(&text, translate, CodeText(record.multimedia, kMediaTexts, 6));
    }
    // Strips every trailing ';', including those left at the end by unknown codes.
    while (!text.empty() && text.back() == ';') {
        text.pop_back();
    }
    // With no kind bit set, or only parts that rendered empty (for example a lone unknown mouse
    // code, which leaves ";"), the text falls back to the undefined text.
    if (text.empty()) {
        text = UndefinedKeyText(translate);
    }
    // A custom name of only whitespace adds nothing. Otherwise, the name "Brush" with the text
    // "Ctrl+Z" gives "(Brush)Ctrl+Z".
    const std::string name = Trim(record.customName);
    if (!name.empty()) {
        text = "(" + name + ")" + text;
    }
    return text;
}

bool MultimediaKeyFunction(const Json::Value& multimedia, std::int32_t keyCode,
                           std::int32_t* funcType) {
    // A table that is not an object has no keys. *funcType is written only when a key matches.
    if (!multimedia.isObject()) {
        return false;
    }
    const std::int32_t count = ReadInt(multimedia, "KeyCount", 0);
    // Walks the present members "Key0" to "Key(count-1)" in index order, and the first match wins.
    // An entry without KeyCode reads as 0, so a keyCode of 0 matches such an entry.
    for (const auto& [n, entry] : IndexedMembers(multimedia, "Key", count)) {
        if (entry->isObject() && ReadInt(*entry, "KeyCode", 0) == keyCode) {
            *funcType = ReadInt(*entry, "FuncType", 0);
            return true;
        }
    }
    return false;
}
