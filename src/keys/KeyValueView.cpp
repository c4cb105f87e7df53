/*
 * Reads the layout's key view table from JSON and provides geometry and text helpers.
 * ReadKeyViewItems keeps only complete hard and multi-function entries whose coordinates lie
 * within the sanity bounds. FitLabelArea, AnchorPoint and RectCentre shape a label and the point a
 * line attaches to. The text helpers turn the express key record's hard keys and multi-function
 * groups into display strings. ReadProfileKeys finds an application's profile index and reads that
 * profile's express key record.
 */
#include "keys/KeyValueView.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "settings/ZSettingsDocument.h"

namespace {

// An integer member that fits in 32 bits; false for anything else.
bool ReadInt(const Json::Value& object, const char* name, std::int32_t* out) {
    if (!object.isObject()) return false;
    // The name's length is passed explicitly to find; isInt refuses values that do not fit a
    // signed 32-bit int, so asInt converts without loss.
    const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
    if (member == nullptr || !member->isInt()) return false;
    *out = member->asInt();
    return true;
}

bool ReadRect(const Json::Value& object, const char* name, LayoutRect* out) {
    if (!object.isObject() || !object.isMember(name)) return false;
    const Json::Value& rect = object[name];
    // All four members must read. If one fails, the caller discards the whole item, so a partly
    // written rectangle is never used.
    return ReadInt(rect, "left", &out->left) && ReadInt(rect, "top", &out->top) &&
           ReadInt(rect, "right", &out->right) && ReadInt(rect, "bottom", &out->bottom);
}

bool ReadPoint(const Json::Value& object, const char* name, ViewPoint* out) {
    if (!object.isObject() || !object.isMember(name)) return false;
    const Json::Value& point = object[name];
    return ReadInt(point, "x", &out->x) && ReadInt(point, "y", &out->y);
}

// Layout pictures are a few thousand pixels at most; these bounds keep the arithmetic of
// a hostile table far from overflow.
bool Sane(std::int32_t value) {
    return value > -1000000 && value < 1000000;
}
bool Sane(const LayoutRect& r) {
    return Sane(r.left) && Sane(r.top) && Sane(r.right) && Sane(r.bottom);
}
bool Sane(const ViewPoint& p) {
    return Sane(p.x) && Sane(p.y);
}

std::string FunctionText(const KeyMap& keys, const std::string& name,
                         const TranslateFn& translate) {
    const auto it = keys.find(name);
    if (it == keys.end()) return UndefinedKeyText(translate);
    return KeyFunctionText(it->second, translate);
}

// "group12" → 12; -1 for another name.
std::int32_t GroupNumber(const std::string& name) {
    static const std::string kPrefix = "group";
    // At most six digits are accepted, so the largest number, 999999, cannot overflow; "group"
    // alone or followed by a non-digit gives -1.
    if (name.rfind(kPrefix, 0) != 0 || name.size() == kPrefix.size() ||
        name.size() > kPrefix.size() + 6) {
        return -1;
    }
    std::int32_t number = 0;
    for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// "key3" → 3, for ordering a group's functions; large for another name.
std::int32_t KeyNumber(const std::string& name) {
    // A name that is not "key" followed by one to six digits gets the largest int, so it sorts
    // after every numbered function.
    if (name.rfind("key", 0) != 0 || name.size() == 3 || name.size() > 9) {
        return std::numeric_limits<std::int32_t>::max();
    }
    std::int32_t number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::numeric_limits<std::int32_t>::max();
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

}  // namespace

std::vector<KeyViewItem> ReadKeyViewItems(const Json::Value& view) {
    std::vector<KeyViewItem> items;
    if (!view.isArray()) return items;
    for (const Json::Value& entry : view) {
        KeyViewItem item;
        // An entry is dropped when any member is missing or not an int, when its kind is neither
        // hard nor multi-function, or when its number is negative. A view that is not an array
        // gives no items.
        if (!ReadInt(entry, "EKeyType", &item.kind) || !ReadInt(entry, "nNum", &item.index) ||
            (item.kind != kKeyKindHard && item.kind != kKeyKindMulti) || item.index < 0 ||
            !ReadRect(entry, "rcEKey", &item.key) || !ReadRect(entry, "rcV", &item.label) ||
            !ReadPoint(entry, "ptMid0", &item.mid0) || !ReadPoint(entry, "ptMid1", &item.mid1)) {
            continue;
        }
        if (!Sane(item.key) || !Sane(item.label) || !Sane(item.mid0) || !Sane(item.mid1)) continue;
        items.push_back(item);
    }
    return items;
}

LayoutRect FitLabelArea(const LayoutRect& area, std::int32_t lineX, std::int32_t textWidth) {
    // A negative width is taken as 0. Example with area 100 to 300 and width 80: a line at x 50
    // keeps left at 100 and sets right to 180; at 400 it gives 220 to 300; at 200 it centres to
    // 160 to 240. Top and bottom are kept.
    const std::int32_t w = std::max<std::int32_t>(0, textWidth);
    LayoutRect fitted = area;
    if (lineX < area.left) {
        fitted.right = area.left + w;
    } else if (lineX > area.right) {
        fitted.left = area.right - w;
    } else {
        fitted.left = lineX - w / 2;
        fitted.right = fitted.left + w;
    }
    return fitted;
}

ViewPoint AnchorPoint(const LayoutRect& area, const ViewPoint& from) {
    const ViewPoint c = RectCentre(area);
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(c.x) - from.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(c.y) - from.y);
    // Example: an area from 0,0 to 100,50 has its centre at 50,25. From 50,200 (dx 0, dy 175) the
    // result is the bottom midpoint 50,50. From -20,30 (dx 70, dy 5) it is the left midpoint 0,25.
    // When dx and dy are both 0, the centre itself is returned.
    if (dx < dy) {
        return {c.x, from.y < c.y ? area.top : area.bottom};
    }
    if (from.x == c.x) return c;
    return {from.x < c.x ? area.left : area.right, c.y};
}

LayoutRect OffsetRect(const LayoutRect& rect, std::int32_t dx, std::int32_t dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

ViewPoint RectCentre(const LayoutRect& rect) {
    return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

std::vector<std::string> KeyViewTexts(const KeyViewItem& item, const ExpressKeyRecord& keys,
                                      const TranslateFn& translate) {
    if (item.kind == kKeyKindHard) {
        return {FunctionText(keys.hkeys, "key" + std::to_string(item.index), translate)};
    }
    const auto key = keys.mkeys.find("MKey" + std::to_string(item.index));
    if (key == keys.mkeys.end()) {
        // A multi-function key always yields two texts, key0 and key1 of its current group; a
        // missing key or a missing group gives the undefined text in both.
        return {UndefinedKeyText(translate), UndefinedKeyText(translate)};
    }
    const auto group = key->second.groups.find("group" + std::to_string(key->second.curGroupIndex));
    static const KeyMap kNone;
    const KeyMap& functions = group != key->second.groups.end() ? group->second : kNone;
    return {FunctionText(functions, "key0", translate), FunctionText(functions, "key1", translate)};
}

bool HardKeyFunction(const ExpressKeyRecord& keys, std::int32_t index, KeyFunction* out) {
    // A number outside 0 to kKeySlots - 1, a missing key or a key marked absent gives false; out
    // may be null to test existence only.
    if (index < 0 || index >= kKeySlots) return false;
    const auto it = keys.hkeys.find("key" + std::to_string(index));
    if (it == keys.hkeys.end() || it->second.kinds == keyfunc::kAbsentKey) return false;
    if (out != nullptr) *out = it->second;
    return true;
}

std::vector<std::string> MuxGroupTexts(const ExpressKeyRecord& keys, std::int32_t keyIndex,
                                       const TranslateFn& translate) {
    std::vector<std::string> texts;
    const auto key = keys.mkeys.find("MKey" + std::to_string(keyIndex));
    if (key == keys.mkeys.end()) return texts;
    std::vector<std::pair<std::int32_t, const KeyMap*>> groups;
    for (const auto& [name, functions] : key->second.groups) {
        const std::int32_t number = GroupNumber(name);
        if (number >= 0) groups.emplace_back(number, &functions);
    }
    // Groups are ordered by their number, so group10 comes after group2; names that are not a
    // group number are skipped.
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& group : groups) {
        std::vector<std::pair<std::int32_t, std::string>> parts;
        for (const auto& [name, function] : *group.second) {
            parts.emplace_back(KeyNumber(name), KeyFunctionText(function, translate));
        }
        // The stable sort keeps the map's order among functions with equal numbers, such as those
        // whose names are not numbered.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& part : parts) {
            if (!text.empty()) text += " / ";
            text += part.second;
        }
        // A group with no functions still gets an entry, the undefined text, so there is one text
        // per numbered group.
        texts.push_back(text.empty() ? UndefinedKeyText(translate) : text);
    }
    return texts;
}

std::int32_t ProfileOfApp(const std::vector<std::string>& profiles, const std::string& appPath) {
    // An empty path or one not in the list gives -1; with duplicates the first index wins.
    if (appPath.empty()) return -1;
    const auto it = std::find(profiles.begin(), profiles.end(), appPath);
    return it == profiles.end() ? -1 : static_cast<std::int32_t>(it - profiles.begin());
}

std::int32_t OverlayWidth(std::int32_t textWidth, std::int32_t screenWidth) {
    // The text width is raised to the minimum and the room is added. The result is then capped at
    // the screen width less its margin and floored at 0 for a narrow screen.
    const std::int32_t wanted = std::max(textWidth, overlay::kMinTextWidth) + overlay::kTextRoom;
    return std::max<std::int32_t>(0, std::min(wanted, screenWidth - overlay::kScreenRoom));
}

platform::Rect PlaceAboveBottom(const platform::Rect& screen, std::int32_t width,
                                std::int32_t height, std::int32_t topAboveBottom) {
    platform::Rect place;
    // Centred by halving the spare width; the top sits topAboveBottom above the screen's bottom
    // edge.
    place.left = screen.left + (screen.Width() - width) / 2;
    place.top = screen.bottom - topAboveBottom;
    place.right = place.left + width;
    place.bottom = place.top + height;
    return place;
}

bool ReadProfileKeys(const ZSettingsDocument& document, const std::string& devType,
                     const std::string& appPath, ExpressKeyRecord* out) {
    // An empty device type reads nothing; an application with no profile passes -1 on to the
    // document.
    if (devType.empty()) return false;
    const std::int32_t profile = ProfileOfApp(document.ListProfiles(devType), appPath);
    return document.ReadExpressKeyRecord(devType, profile, out);
}
