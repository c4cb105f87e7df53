/*
 * Checks the shape of a parsed settings document and returns the first problem as a sentence, or
 * empty when there is none. SettingsDocumentProblem checks the top level, then CheckSection checks
 * each device section. CheckSection covers the section's default profile and each application
 * profile through CheckProfile, which goes on into key lists and MKeys. Each level adds a prefix
 * such as "<section>: Apps[1].HKeys." so the text says where the problem is. Only listed members
 * and indexed entries are checked; a missing or null one passes.
 */
#include "settings/SettingsDocumentCheck.h"

#include <cstring>

#include "settings/JsonFields.h"

namespace {

// Kind::Text is used only for AppPath, which CheckSection checks itself.
enum class Kind { Scalar, Number, Text, Object, NumberList, ProfileList };

struct KnownMember {
    const char* name;
    Kind kind;
};

// Switches are read as booleans or numbers alike (older files wrote 0 and 1), values as
// numbers; null reads as the member's zero everywhere.
const KnownMember kSectionMembers[] = {
    {"EnableHKey", Kind::Scalar},          {"EnableSKey", Kind::Scalar},
    {"EnableMKey", Kind::Scalar},          {"EnableMultimedia", Kind::Scalar},
    {"EnableHKeyTouch", Kind::Scalar},     {"EnableTouchMonitor", Kind::Scalar},
    {"DisablePenKey0", Kind::Scalar},      {"WinInk", Kind::Scalar},
    {"GameMode", Kind::Scalar},            {"AbsoluteMode", Kind::Scalar},
    {"LightEnable", Kind::Scalar},         {"MouseSpeed", Kind::Number},
    {"ScreenNum", Kind::Number},           {"RotateAngle", Kind::Number},
    {"ScreenMapAreaLeft", Kind::Number},   {"ScreenMapAreaTop", Kind::Number},
    {"ScreenMapAreaRight", Kind::Number},  {"ScreenMapAreaBottom", Kind::Number},
    {"Left", Kind::Number},                {"Top", Kind::Number},
    {"Right", Kind::Number},               {"Bottom", Kind::Number},
    {"LightMode", Kind::Number},           {"LightBrightness", Kind::Number},
    {"CalibrateParam", Kind::NumberList},  {"Apps", Kind::ProfileList},
};

// What a profile holds: the default profile is the section itself, an application profile
// an element of Apps.
const KnownMember kProfileMembers[] = {
    {"HKeys", Kind::Object}, {"SKeys", Kind::Object},  {"PenKeys", Kind::Object},
    {"MKeys", Kind::Object}, {"Ctr0X", Kind::Number},  {"Ctr0Y", Kind::Number},
    {"Ctr1X", Kind::Number}, {"Ctr1Y", Kind::Number},
};

const KnownMember kMKeyMembers[] = {
    {"MKeyType", Kind::Number},
    {"CurGroupIndex", Kind::Number},
    {"FuncGroupCount", Kind::Number},
};

// The text completes "<name> is not ...", as in "MouseSpeed is not a number".
const char* KindText(Kind kind) {
    switch (kind) {
        case Kind::Scalar:
            return "a switch (true, false or a number)";
        case Kind::Number:
            return "a number";
        case Kind::Text:
            return "a text";
        case Kind::Object:
            return "an object";
        case Kind::NumberList:
            return "a list of numbers";
        case Kind::ProfileList:
            return "a list of application profiles";
    }
    return "";
}

// The isBool tests keep true and false out of numbers whatever isNumeric says of them, while
// Scalar takes both.
bool Fits(const Json::Value& value, Kind kind) {
    if (value.isNull()) {
        return true;
    }
    switch (kind) {
        case Kind::Scalar:
            return value.isBool() || value.isNumeric();
        case Kind::Number:
            return value.isNumeric() && !value.isBool();
        case Kind::Text:
            return value.isString();
        case Kind::Object:
            return value.isObject();
        case Kind::NumberList:
            if (!value.isArray()) {
                return false;
            }
            // An empty list fits; one wrong element fails the whole list.
            for (const Json::Value& item : value) {
                if (!item.isNumeric() || item.isBool()) {
                    return false;
                }
            }
            return true;
        case Kind::ProfileList:
            if (!value.isArray()) {
                return false;
            }
            for (const Json::Value& item : value) {
                if (!item.isObject()) {
                    return false;
                }
            }
            return true;
    }
    return false;
}

// Walks the table in order and reports only the first member that is present and does not fit. A
// later wrong member stays unreported until the earlier one is fixed.
template <std::size_t N>
std::string CheckMembers(const Json::Value& object, const KnownMember (&members)[N],
                         const std::string& where) {
    for (const KnownMember& member : members) {
        const Json::Value* value = FindMember(object, member.name);
        if (value != nullptr && !Fits(*value, member.kind)) {
            return where + member.name + " is not " + KindText(member.kind);
        }
    }
    return {};
}

// "<prefix><digits>" names the entries of key lists ("key3") and of MKeys ("MKey0").
bool IsIndexedName(const std::string& name, const char* prefix) {
    // At least one digit is required, and the prefix is case-sensitive: "key3" and "key12" match,
    // while "key", "keyA" and "Key3" do not.
    const std::size_t length = std::strlen(prefix);
    if (name.size() <= length || name.compare(0, length, prefix) != 0) {
        return false;
    }
    for (std::size_t i = length; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

std::string CheckKeyList(const Json::Value& list, const std::string& where) {
    // A non-object list is passed over here; when it is not null, CheckMembers has already
    // reported it.
    if (!list.isObject()) {
        return {};
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        const std::string name = it.name();
        // Entries of other names are ignored, and a null entry passes.
        if (IsIndexedName(name, "key") && !it->isObject() && !it->isNull()) {
            return where + name + " is not a key function (an object)";
        }
    }
    return {};
}

std::string CheckMKeys(const Json::Value& mkeys, const std::string& where) {
    if (!mkeys.isObject()) {
        return {};
    }
    for (auto it = mkeys.begin(); it != mkeys.end(); ++it) {
        const std::string name = it.name();
        if (!IsIndexedName(name, "MKey")) {
            continue;
        }
        const std::string inner = where + name + ".";
        // A null MKey<n> passes without its members being checked.
        if (it->isNull()) {
            continue;
        }
        if (!it->isObject()) {
            return where + name + " is not an object";
        }
        std::string problem = CheckMembers(*it, kMKeyMembers, inner);
        // Checks the MKey's own members first, then each "group<n>" in order. The loop stops at
        // the first problem, which the lines below return.
        for (auto group = it->begin(); problem.empty() && group != it->end(); ++group) {
            const std::string groupName = group.name();
            if (!IsIndexedName(groupName, "group")) {
                continue;
            }
            if (!group->isObject() && !group->isNull()) {
                return inner + groupName + " is not a key list (an object)";
            }
            problem = CheckKeyList(*group, inner + groupName + ".");
        }
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

std::string CheckProfile(const Json::Value& profile, const std::string& where) {
    std::string problem = CheckMembers(profile, kProfileMembers, where);
    // Checks run in this order: member kinds, then HKeys, SKeys and PenKeys, then MKeys. Once
    // problem is set, the later checks are skipped. Const operator[] gives null for a missing
    // list, which the list checks pass over.
    for (const char* list : {"HKeys", "SKeys", "PenKeys"}) {
        if (problem.empty()) {
            problem = CheckKeyList(profile[list], where + list + ".");
        }
    }
    if (problem.empty()) {
        problem = CheckMKeys(profile["MKeys"], where + "MKeys.");
    }
    return problem;
}

std::string CheckSection(const Json::Value& section, const std::string& where) {
    std::string problem = CheckMembers(section, kSectionMembers, where);
    if (problem.empty()) {
        problem = CheckProfile(section, where);
    }
    const Json::Value* apps = FindMember(section, "Apps");
    // Getting here with no problem means that Apps, when present and not null, passed as a list of
    // objects, so each element can be read as a profile.
    if (problem.empty() && apps != nullptr && apps->isArray()) {
        for (Json::ArrayIndex i = 0; problem.empty() && i < apps->size(); ++i) {
            const std::string inner = where + "Apps[" + std::to_string(i) + "].";
            const Json::Value& app = (*apps)[i];
            // AppPath is checked here because kProfileMembers, which the default profile shares,
            // does not list it.
            const Json::Value* path = FindMember(app, "AppPath");
            if (path != nullptr && !Fits(*path, Kind::Text)) {
                return inner + "AppPath is not a text";
            }
            problem = CheckProfile(app, inner);
        }
    }
    return problem;
}

}  // namespace

std::string SettingsDocumentProblem(const Json::Value& doc,
                                    const std::function<bool(const std::string&)>& knownType) {
    if (!doc.isObject()) {
        return "the file holds no object of device sections";
    }
    if (doc.empty()) {
        return "the file holds no device section";
    }
    bool known = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string name = it.name();
        if (!it->isObject()) {
            return "\"" + name + "\" is not a device section (an object)";
        }
        // Once a known name is found, || stops calling knownType. An empty knownType knows no
        // name, so the document is then refused.
        known = known || (knownType && knownType(name));
    }
    if (!known) {
        return "the file holds no section of a known device";
    }
    // Every section is checked, known or not, in the order the object yields its members. The
    // first problem ends the check.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string problem = CheckSection(*it, it.name() + ": ");
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}
