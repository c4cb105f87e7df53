/*
 * Converts between the settings document's JSON and the records the pages edit. Pen and mapping
 * records are read and written by one generic pair of functions walking tables of Field entries,
 * while express keys combine a flag table with key lists and multi-function keys, and light values
 * are clamped to their ranges. Reading clears and refills a record's maps. Writing only sets
 * members into the existing JSON objects, so members a record does not hold stay as they were.
 * Lookups by control name split "HKey3" or "SKey3" into a list and the name "key3".
 */
#include "settings/SettingsRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <variant>

#include "settings/JsonFields.h"

namespace {

// Where a member lives: in the device section, or in the profile (the section itself for the
// default profile, an element of Apps otherwise).
enum class Scope { Section, Profile };
// Inverted is honoured only for uint8_t fields and AtLeastOne only for int32_t fields, and only
// when reading. For MouseSpeed, a stored 0 or -3 reads as 10 and a stored 7 reads as 7; the
// record's value is written back unchanged.
enum class Rule {
    Plain,
    Inverted,    // the record holds the negation of the stored boolean
    AtLeastOne,  // values below 1 read as the missing default
};

// One member of a record: read and write both walk the same table, so the member names,
// places and defaults cannot drift apart.
template <class R>
struct Field {
    const char* member;
    Scope scope;
    // The member type chooses the conversion: uint8_t fields are stored as booleans, int32_t as
    // integers, double as reals.
    std::variant<std::uint8_t R::*, std::int32_t R::*, double R::*> target;
    double missing;  // what a missing member reads as (in stored form)
    Rule rule = Rule::Plain;
};

// One ekflag bit kept as a boolean member of the device section; `missing` is what an absent
// member reads as.
struct FlagField {
    const char* member;
    std::uint32_t bit;
    bool missing;
};

// Only EnableTouchMonitor is on when missing, so a section holding none of these members reads as
// flags 0x40.
const FlagField kExpressFlags[] = {
    {"EnableHKey", ekflag::kHKey, false},
    {"EnableSKey", ekflag::kSKey, false},
    {"EnableMKey", ekflag::kMKey, false},
    {"EnableMultimedia", ekflag::kMultimedia, false},
    {"EnableHKeyTouch", ekflag::kHKeyTouch, false},
    {"EnableTouchMonitor", ekflag::kTouchMonitor, true},
};

// AbsoluteMode missing reads false, so mouseMode reads 1. The Ctr members live in the profile; the
// rest live in the section and are shared by every profile.
const Field<PenRecord> kPenFields[] = {
    {"WinInk", Scope::Section, &PenRecord::winInk, 0},
    {"AbsoluteMode", Scope::Section, &PenRecord::mouseMode, 0, Rule::Inverted},
    {"GameMode", Scope::Section, &PenRecord::gameMode, 0},
    {"DisablePenKey0", Scope::Section, &PenRecord::disablePenKey0, 0},
    {"MouseSpeed", Scope::Section, &PenRecord::mouseSpeed, 10, Rule::AtLeastOne},
    {"Ctr0X", Scope::Profile, &PenRecord::ctr0X, 0},
    {"Ctr0Y", Scope::Profile, &PenRecord::ctr0Y, 0},
    {"Ctr1X", Scope::Profile, &PenRecord::ctr1X, 0},
    {"Ctr1Y", Scope::Profile, &PenRecord::ctr1Y, 0},
};

// A missing area reads as the whole range, because Left/Top read 0 and Right/Bottom read 1.
const Field<MappingRecord> kMappingFields[] = {
    {"ScreenNum", Scope::Section, &MappingRecord::screenNum, 0},
    {"ScreenMapAreaLeft", Scope::Section, &MappingRecord::screenLeft, 0},
    {"ScreenMapAreaTop", Scope::Section, &MappingRecord::screenTop, 0},
    {"ScreenMapAreaRight", Scope::Section, &MappingRecord::screenRight, 1},
    {"ScreenMapAreaBottom", Scope::Section, &MappingRecord::screenBottom, 1},
    {"Left", Scope::Section, &MappingRecord::tabletLeft, 0},
    {"Top", Scope::Section, &MappingRecord::tabletTop, 0},
    {"Right", Scope::Section, &MappingRecord::tabletRight, 1},
    {"Bottom", Scope::Section, &MappingRecord::tabletBottom, 1},
    {"RotateAngle", Scope::Section, &MappingRecord::rotateAngle, 0},
};

// A whole number written where the file held an integer stays an integer, so that writing
// a record back leaves the stored text of unchanged fractions as it was.
Json::Value RealInStoredForm(double value, const Json::Value* stored) {
    // A missing or real-valued stored member always gets a real back.
    const bool storedInteger = stored != nullptr && (stored->type() == Json::intValue ||
                                                     stored->type() == Json::uintValue);
    // Stored 1 with value 1.0 writes integer 1; value 0.5 writes the real 0.5. The bound keeps the
    // cast within Json::Int.
    if (storedInteger && std::trunc(value) == value && std::fabs(value) < 2147483648.0) {
        return Json::Value(static_cast<Json::Int>(value));
    }
    return Json::Value(value);
}

template <class R, std::size_t N>
void ReadFields(const Field<R> (&fields)[N], const Json::Value& section, const Json::Value& profile,
                R* out) {
    for (const Field<R>& f : fields) {
        const Json::Value& from = f.scope == Scope::Section ? section : profile;
        std::visit(
            [&](auto target) {
                using T = std::remove_cvref_t<decltype(out->*target)>;
                if constexpr (std::is_same_v<T, std::uint8_t>) {
                    // The table's default is a double, so nonzero means true.
                    const bool stored = ReadBool(from, f.member, f.missing != 0);
                    out->*target = (f.rule == Rule::Inverted ? !stored : stored) ? 1 : 0;
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    const auto missing = static_cast<std::int32_t>(f.missing);
                    const std::int32_t value = ReadInt(from, f.member, missing);
                    // Values below 1 fall back to the table default, not to the record's
                    // initialiser.
                    out->*target = (f.rule == Rule::AtLeastOne && value < 1) ? missing : value;
                } else {
                    out->*target = ReadReal(from, f.member, f.missing);
                }
            },
            f.target);
    }
}

template <class R, std::size_t N>
void WriteFields(const Field<R> (&fields)[N], const R& record, Json::Value* section,
                 Json::Value* profile) {
    for (const Field<R>& f : fields) {
        Json::Value& to = f.scope == Scope::Section ? *section : *profile;
        std::visit(
            [&](auto target) {
                using T = std::remove_cvref_t<decltype(record.*target)>;
                if constexpr (std::is_same_v<T, std::uint8_t>) {
                    const bool value = record.*target != 0;
                    to[f.member] = f.rule == Rule::Inverted ? !value : value;
                } else if constexpr (std::is_same_v<T, double>) {
                    // Since C++17 the right side of an assignment is sequenced before the left, so
                    // FindMember sees the previously stored member rather than the null that
                    // to[f.member] would create.
                    to[f.member] = RealInStoredForm(record.*target, FindMember(to, f.member));
                } else {
                    // int32_t fields are written as held; AtLeastOne is not applied here.
                    to[f.member] = record.*target;
                }
            },
            f.target);
    }
}

// The object member `name` of `parent`, made an object when it is missing or holds
// something else.
Json::Value& ObjectMember(Json::Value* parent, const char* name) {
    // operator[] adds the member when absent, and anything other than an object is replaced, which
    // discards its old content.
    Json::Value& member = (*parent)[name];
    if (!member.isObject()) {
        member = Json::Value(Json::objectValue);
    }
    return member;
}

const Json::Value& MemberOrNull(const Json::Value& object, const char* name) {
    // A shared static null lets callers bind a reference even when the member is missing; the
    // readers then find no members and leave their maps empty.
    static const Json::Value null;
    const Json::Value* member = FindMember(object, name);
    return member != nullptr ? *member : null;
}

// "HKey3" -> ("HKey", "key3").
bool SplitControlName(const std::string& control, std::string* prefix, std::string* keyName) {
    // rfind with position 0 tests for a prefix. Both prefixes are four characters long, which is
    // why substr(4) follows; the rest is taken as it stands, so "HKey" alone gives "key".
    for (const char* p : {"HKey", "SKey"}) {
        if (control.rfind(p, 0) == 0) {
            *prefix = p;
            *keyName = "key" + control.substr(4);
            return true;
        }
    }
    return false;
}

// `out` is left untouched when the name is absent.
bool FindIn(const KeyMap& keys, const std::string& name, KeyFunction* out) {
    const auto it = keys.find(name);
    if (it == keys.end()) {
        return false;
    }
    *out = it->second;
    return true;
}

}  // namespace

// Only key0..key49 are read; other members of the list are ignored, and the map is cleared first,
// so a missing list gives an empty map.
void ReadKeyList(const Json::Value& list, KeyMap* out) {
    out->clear();
    for (int n = 0; n < kKeySlots; ++n) {
        const std::string name = "key" + std::to_string(n);
        if (const Json::Value* member = FindMember(list, name.c_str())) {
            KeyFunction fn;
            KeyFunctionFromJson(*member, &fn);
            (*out)[name] = std::move(fn);
        }
    }
}

void WriteKeyList(const KeyMap& keys, Json::Value* list) {
    // A non-object list, including a missing one that operator[] created as null, becomes an empty
    // object. Keys present in the JSON but absent from `keys` remain.
    if (!list->isObject()) {
        *list = Json::Value(Json::objectValue);
    }
    for (const auto& [name, fn] : keys) {
        (*list)[name] = KeyFunctionToJson(fn);
    }
}

void ReadMKeys(const Json::Value& mkeys, MKeyMap* out) {
    out->clear();
    for (int n = 0; n < kMKeySlots; ++n) {
        const std::string name = "MKey" + std::to_string(n);
        const Json::Value* member = FindMember(mkeys, name.c_str());
        if (member == nullptr) {
            continue;
        }
        MKeyRecord record;
        // The index comes from the slot name, not from the stored "Number".
        record.index = n;
        record.curGroupIndex = ReadInt(*member, "CurGroupIndex", 0);
        record.type = ReadInt(*member, "MKeyType", 0);
        std::int32_t groupCount = ReadInt(*member, "FuncGroupCount", kDefaultGroupCount);
        if (groupCount < 1) {
            groupCount = kDefaultGroupCount;
        }
        for (std::int32_t g = 0; g < groupCount; ++g) {
            const std::string groupName = "group" + std::to_string(g);
            if (const Json::Value* group = FindMember(*member, groupName.c_str())) {
                ReadKeyList(*group, &record.groups[groupName]);
            }
        }
        (*out)[name] = std::move(record);
    }
}

void WriteMKeys(const MKeyMap& keys, Json::Value* mkeys) {
    if (!mkeys->isObject()) {
        *mkeys = Json::Value(Json::objectValue);
    }
    for (const auto& [name, record] : keys) {
        Json::Value& key = ObjectMember(mkeys, name.c_str());
        key["MKeyType"] = record.type;
        key["CurGroupIndex"] = record.curGroupIndex;
        key["Number"] = record.index;
        // The program never writes FuncGroupCount (a missing count scans ten groups). A count
        // stored by the driver or the factory copy is kept while it still covers every
        // group, and dropped when a group beyond it would otherwise be hidden.
        std::int32_t highest = -1;
        // Groups are written whatever their names; only names starting with "group" count toward
        // the highest number, and atoi reads "group12" as 12.
        for (const auto& [groupName, groupKeys] : record.groups) {
            WriteKeyList(groupKeys, &key[groupName]);
            if (groupName.rfind("group", 0) == 0) {
                highest = std::max(highest, std::atoi(groupName.c_str() + 5));
            }
        }
        const std::int32_t count = ReadInt(key, "FuncGroupCount", kDefaultGroupCount);
        // Stored count 3 with group0..group4 written gives highest 4, so the count is removed and
        // the reader scans ten groups; count 5 with the same groups stays.
        if (key.isMember("FuncGroupCount") && count >= 1 && highest >= count) {
            key.removeMember("FuncGroupCount");
        }
    }
}

void ReadExpressKeys(const Json::Value& section, const Json::Value& profile,
                     ExpressKeyRecord* out) {
    // Flags are reset first, so bits outside the table are never set by reading.
    out->flags = 0;
    for (const FlagField& f : kExpressFlags) {
        if (ReadBool(section, f.member, f.missing)) {
            out->flags |= f.bit;
        }
    }
    // Missing lists in the profile read as empty maps.
    ReadKeyList(MemberOrNull(profile, "HKeys"), &out->hkeys);
    ReadKeyList(MemberOrNull(profile, "SKeys"), &out->skeys);
    ReadMKeys(MemberOrNull(profile, "MKeys"), &out->mkeys);
}

void WriteExpressKeys(const ExpressKeyRecord& record, Json::Value* section, Json::Value* profile) {
    // Every flag member is written, so after a write the section holds all six booleans.
    for (const FlagField& f : kExpressFlags) {
        (*section)[f.member] = (record.flags & f.bit) != 0;
    }
    // operator[] creates HKeys when missing, and WriteKeyList turns it into an object.
    WriteKeyList(record.hkeys, &(*profile)["HKeys"]);
    WriteKeyList(record.skeys, &(*profile)["SKeys"]);
    WriteMKeys(record.mkeys, &(*profile)["MKeys"]);
}

void ReadPen(const Json::Value& section, const Json::Value& profile, PenRecord* out) {
    ReadFields(kPenFields, section, profile, out);
    ReadKeyList(MemberOrNull(profile, "PenKeys"), &out->penKeys);
}

void WritePen(const PenRecord& record, Json::Value* section, Json::Value* profile) {
    WriteFields(kPenFields, record, section, profile);
    WriteKeyList(record.penKeys, &(*profile)["PenKeys"]);
}

void ReadMapping(const Json::Value& section, MappingRecord* out) {
    // All mapping fields have section scope, so the section serves as both arguments.
    ReadFields(kMappingFields, section, section, out);
}

void WriteMapping(const MappingRecord& record, Json::Value* section) {
    WriteFields(kMappingFields, record, section, section);
}

void ReadLight(const Json::Value& section, LightRecord* out) {
    // Brightness 150 reads 100 and -5 reads 0; a missing brightness reads 100. LightMode 3 or -1
    // reads 0.
    out->enabled = ReadBool(section, "LightEnable", true);
    out->mode = ReadInt(section, "LightMode", 0);
    if (out->mode < 0 || out->mode >= kLightModeCount) {
        out->mode = 0;
    }
    out->brightness = std::clamp(ReadInt(section, "LightBrightness", kLightBrightnessMax), 0,
                                 kLightBrightnessMax);
}

void WriteLight(const LightRecord& record, Json::Value* section) {
    (*section)["LightEnable"] = record.enabled;
    (*section)["LightMode"] = std::clamp(record.mode, 0, kLightModeCount - 1);
    (*section)["LightBrightness"] = std::clamp(record.brightness, 0, kLightBrightnessMax);
}

bool FindMKeyFunction(const ExpressKeyRecord& record, const std::string& mkey,
                      std::int32_t funcIndex, std::int32_t group, KeyFunction* out) {
    const auto key = record.mkeys.find(mkey);
    // Only the lower bounds are checked here; an index past the stored lists simply finds no group
    // or key.
    if (key == record.mkeys.end() || funcIndex < 0 || group < 0) {
        return false;
    }
    const auto list = key->second.groups.find("group" + std::to_string(group));
    if (list == key->second.groups.end()) {
        return false;
    }
    return FindIn(list->second, "key" + std::to_string(funcIndex), out);
}

bool SetMKeyFunction(ExpressKeyRecord* record, const std::string& mkey, std::int32_t funcIndex,
                     std::int32_t group, const KeyFunction& fn) {
    const auto key = record->mkeys.find(mkey);
    // Unlike the lookup, setting also bounds funcIndex below 50 and group below 10, even when the
    // stored FuncGroupCount is larger. The group list is created when missing: group 3 with
    // function 7 writes groups["group3"]["key7"].
    if (key == record->mkeys.end() || funcIndex < 0 || funcIndex >= kKeySlots || group < 0 ||
        group >= kDefaultGroupCount) {
        return false;
    }
    key->second.groups["group" + std::to_string(group)]["key" + std::to_string(funcIndex)] = fn;
    return true;
}

bool FindExpressKey(const ExpressKeyRecord& record, const std::string& control, KeyFunction* out) {
    std::string prefix;
    std::string name;
    if (!SplitControlName(control, &prefix, &name)) {
        return false;
    }
    // The prefix picks the list: HKey selects hard keys and SKey selects soft keys.
    return FindIn(prefix == "HKey" ? record.hkeys : record.skeys, name, out);
}

bool SetExpressKey(ExpressKeyRecord* record, const std::string& control, const KeyFunction& fn) {
    std::string prefix;
    std::string name;
    if (!SplitControlName(control, &prefix, &name)) {
        return false;
    }
    (prefix == "HKey" ? record->hkeys : record->skeys)[name] = fn;
    return true;
}

bool FindPenKey(const PenRecord& record, const std::string& control, KeyFunction* out) {
    std::string prefix;
    std::string name;
    // The pen has one list, so an "SKey" name is rejected.
    if (!SplitControlName(control, &prefix, &name) || prefix != "HKey") {
        return false;
    }
    return FindIn(record.penKeys, name, out);
}

bool SetPenKey(PenRecord* record, const std::string& control, const KeyFunction& fn) {
    std::string prefix;
    std::string name;
    if (!SplitControlName(control, &prefix, &name) || prefix != "HKey") {
        return false;
    }
    record->penKeys[name] = fn;
    return true;
}
