/*
 * Turns the stored express-key record, the device layout and the driver's ZDevInfo into the page's
 * decisions, without touching widgets. KeyEnabled needs each multi-function key's kind from
 * MultiKeyKind. A multi-function key's groups and functions are stored as maps keyed "group<n>"
 * and "key<n>", and ByNumber puts them in number order before they are listed, labelled or
 * counted. MuxKeyGroup checks a driver payload against the shown profile and the group count.
 */
#include "keys/ExpressKeyPageRules.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <map>

#include "settings/ExpressKeySwitches.h"
#include "settings/JsonFields.h"
#include "settings/KeyNames.h"

namespace {

// An empty TranslateFn leaves the source text untouched, so these functions also work without a
// language table.
std::string Tr(const TranslateFn& translate, const std::string& text) {
    return translate ? translate(text) : text;
}

// "key<n>" / "group<n>" members by number (the maps order them as text).
template <typename Map>
std::vector<std::pair<std::int32_t, const typename Map::mapped_type*>> ByNumber(
    const Map& map, const std::string& prefix) {
    std::vector<std::pair<std::int32_t, const typename Map::mapped_type*>> out;
    for (const auto& [name, value] : map) {
        // Keeps names with one or two characters after the prefix. "key7" and "key12" stay, "key"
        // and "key123" go, and "keyA" falls at the digit check; two digits keep std::stoi far from
        // overflow.
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
            name.size() > prefix.size() + 2) {
            continue;
        }
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        out.emplace_back(std::stoi(digits), &value);
    }
    // Text order puts "key10" before "key2"; sorting by number gives 2, then 10. std::sort is not
    // stable, so "key1" and "key01", both 1, come in no fixed order.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Only a stored function whose kinds is exactly one of the two markers counts; a key with no
// stored function is never marked. Multi-function keys are not checked at all.
bool Marked(const ExpressKeyRecord& record, const std::string& key) {
    KeyFunction fn;
    return FindExpressKey(record, key, &fn) &&
           (fn.kinds == keyfunc::kAbsentKey || fn.kinds == keyfunc::kHiddenKey);
}

}  // namespace

std::vector<PageKey> PageKeys(const DeviceLayout& layout, const ExpressKeyRecord& record) {
    std::vector<PageKey> keys;
    const auto add = [&](PageKeyKind kind, const std::vector<LayoutKey>& items,
                         std::size_t prefix) {
        for (const LayoutKey& item : items) {
            if (kind != PageKeyKind::Multi && Marked(record, item.name)) {
                continue;
            }
            // The offset 4 skips the four letters of "HKey", "SKey" or "MKey": "HKey12" gives
            // index 12.
            keys.push_back({kind, item.name, std::atoi(item.name.c_str() + prefix), item.rect});
        }
    };
    add(PageKeyKind::Hard, layout.hardKeys, 4);
    add(PageKeyKind::Soft, layout.softKeys, 4);
    add(PageKeyKind::Multi, layout.multiKeys, 4);
    return keys;
}

KeyFunction StoredKeyFunction(const ExpressKeyRecord& record, const std::string& key) {
    KeyFunction fn;
    // The found flag is not needed: when nothing is stored, fn stays the freshly made record.
    FindExpressKey(record, key, &fn);
    return fn;
}

std::int32_t MultiKeyKind(const ZDevInfo& device, const ExpressKeyRecord& record,
                          std::int32_t index) {
    // The driver's array is used only below both mkeyCount and its real size. With mkeyCount 1,
    // index 1 falls to the stored "MKey1" type, and a key stored nowhere gives 0.
    if (index >= 0 && static_cast<std::uint32_t>(index) < device.mkeyCount &&
        static_cast<std::size_t>(index) < device.MKeyType.size()) {
        return device.MKeyType[static_cast<std::size_t>(index)];
    }
    const auto stored = record.mkeys.find("MKey" + std::to_string(index));
    return stored != record.mkeys.end() ? stored->second.type : 0;
}

std::vector<SwitchView> ShowSwitches(std::uint32_t flags, const ZDevInfo& device,
                                     const DeviceLayout& layout) {
    std::vector<SwitchView> views;
    for (const ExpressKeySwitch& entry : ExpressKeySwitches()) {
        // visible starts false, so a switch bit with no case below stays hidden.
        SwitchView view{entry.bit, entry.control, entry.text};
        view.checked = (flags & entry.bit) != 0;
        switch (entry.bit) {
            case ekflag::kHKey:
                view.visible = device.hbtnNum != 0;
                break;
            case ekflag::kSKey:
                view.visible = device.sbtnNum != 0;
                break;
            case ekflag::kMKey:
                view.visible = !layout.multiKeys.empty();
                view.enabled = (flags & ekflag::kHKey) != 0;
                // When the first multi-function key is a wheel (kind 4), the switch takes a
                // different source text.
                if (device.mkeyCount > 0 && device.MKeyType[0] == 4) {
                    view.text = "启用轮盘";
                }
                break;
            case ekflag::kMultimedia:
                view.visible = device.Has(kDevMultimedia);
                break;
            case ekflag::kHKeyTouch:
                // Always hidden, yet still enabled only while the hard keys are on.
                view.visible = false;
                view.enabled = (flags & ekflag::kHKey) != 0;
                break;
            case ekflag::kTouchMonitor:
                view.visible = device.Has(kDevIsTouchMonitor);
                break;
            default:
                break;
        }
        views.push_back(view);
    }
    return views;
}

bool KeyEnabled(const PageKey& key, std::uint32_t flags, const ZDevInfo& device,
                std::int32_t multiKeyKind) {
    const bool hard = (flags & ekflag::kHKey) != 0;
    switch (key.kind) {
        case PageKeyKind::Soft:
            return (flags & ekflag::kSKey) != 0;
        case PageKeyKind::Hard: {
            if (!hard) {
                return false;
            }
            std::int32_t funcType = -1;
            // With kHKey and kMultimedia both on, a hard key the driver's multimedia table claims
            // is disabled. With kMultimedia off, every hard key follows kHKey alone.
            const bool mediaKey = MultimediaKeyFunction(device.Multimedia, key.index, &funcType);
            return !((flags & ekflag::kMultimedia) != 0 && mediaKey);
        }
        case PageKeyKind::Multi: {
            const bool wheelSwitch = (flags & ekflag::kMKey) != 0;
            // With only kHKey set, a wheel (4) is enabled and any other kind disabled; adding
            // kMKey turns both around.
            return multiKeyKind == 4 ? hard && !wheelSwitch : hard && wheelSwitch;
        }
    }
    return false;
}

std::int32_t GroupCount(const MKeyRecord& key) {
    const auto groups = ByNumber(key.groups, "group");
    // One past the highest number, not the number of groups: "group0" and "group3" give 4.
    return groups.empty() ? 0 : groups.back().first + 1;
}

std::vector<MultiFunctionEntry> MultiFunctionEntries(const MKeyRecord& key,
                                                     const TranslateFn& translate) {
    std::vector<MultiFunctionEntry> entries;
    const auto groups = ByNumber(key.groups, "group");
    const bool several = groups.size() > 1;
    for (const auto& [group, functions] : groups) {
        for (const auto& [func, fn] : ByNumber(*functions, "key")) {
            std::string text;
            if (several) {
                // Groups are stored from 0 and shown from 1. For group 0, the first "%1" of the
                // translated label becomes "1"; a translation without "%1" is used as it stands.
                std::string label = Tr(translate, "第%1组");
                const auto at = label.find("%1");
                if (at != std::string::npos) {
                    label.replace(at, 2, std::to_string(group + 1));
                }
                text = label + "  ";
            }
            const std::string action = MultiFunctionActionName(key.type, func);
            if (!action.empty()) {
                text += Tr(translate, action) + ": ";
            }
            text += KeyFunctionText(*fn, translate);
            entries.push_back({func, group, text});
        }
    }
    return entries;
}

std::string EntryUserData(const MultiFunctionEntry& entry) {
    Json::Value data(Json::objectValue);
    data["FuncIndex"] = entry.funcIndex;
    data["EKIndex"] = entry.group;
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put the object on a single line.
    writer["indentation"] = "";
    return Json::writeString(writer, data);
}

// On false, *funcIndex and *group keep their old values. Both members must be present and hold
// integers.
bool ParseEntryUserData(const std::string& text, std::int32_t* funcIndex, std::int32_t* group) {
    Json::Value data;
    if (!ParseJsonText(text, &data) || !data.isObject()) {
        return false;
    }
    const Json::Value* func = FindMember(data, "FuncIndex");
    const Json::Value* index = FindMember(data, "EKIndex");
    if (func == nullptr || index == nullptr || !func->isInt() || !index->isInt()) {
        return false;
    }
    *funcIndex = func->asInt();
    *group = index->asInt();
    return true;
}

int EntryOfGroup(const std::vector<MultiFunctionEntry>& entries, std::int32_t group) {
    // MultiFunctionEntries lists groups in number order, so the first match is the group's first
    // function; a group with no functions gives -1.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].group == group) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string MultiKeyText(const MKeyRecord& key, const TranslateFn& translate) {
    std::string text;
    // The current group is looked up by its exact name "group<curGroupIndex>". A missing group, or
    // one without functions, gives the undefined-key text.
    const auto group = key.groups.find("group" + std::to_string(key.curGroupIndex));
    if (group != key.groups.end()) {
        for (const auto& [func, fn] : ByNumber(group->second, "key")) {
            if (!text.empty()) {
                text += " / ";
            }
            text += KeyFunctionText(*fn, translate);
        }
    }
    return text.empty() ? UndefinedKeyText(translate) : text;
}

std::optional<std::int32_t> MuxKeyGroup(const Json::Value& payload, std::int32_t shownProfile,
                                        const std::vector<std::string>& profilePaths,
                                        std::int32_t groupCount) {
    const Json::Value* path = FindMember(payload, "appPath");
    const Json::Value* group = FindMember(payload, "groupNum");
    if (path == nullptr || group == nullptr || !path->isString() || !group->isInt()) {
        return std::nullopt;
    }
    // The profile is the position of the first exact match of the path; a path absent from the
    // list stands for -1.
    const auto found = std::find(profilePaths.begin(), profilePaths.end(), path->asString());
    const std::int32_t profile =
        found == profilePaths.end() ? -1 : static_cast<std::int32_t>(found - profilePaths.begin());
    const std::int32_t number = group->asInt();
    // Take paths {"a", "b"}, profile 1 shown and three groups. "b" with groupNum 2 gives 2, while
    // groupNum 3 gives none. "c" gives none unless the default profile -1 is shown.
    if (profile != shownProfile || number < 0 || number >= groupCount) {
        return std::nullopt;
    }
    return number;
}

const char* PageKeyKindText(PageKeyKind kind) {
    switch (kind) {
        case PageKeyKind::Hard:
            return "硬快捷键";
        case PageKeyKind::Soft:
            return "软快捷键";
        case PageKeyKind::Multi:
            // Multi, and any value outside the enumerators, reach the last return.
            break;
    }
    return "多功能键";
}
