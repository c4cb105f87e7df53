/*
 * Builds a ZDevInfo from a driver's device description and tolerates missing or wrongly typed
 * members: numbers read 0, texts read empty and flags stay off.
 */
#include "driver/ZDevInfo.h"

#include <utility>

namespace {

// The flag members in bit order.
constexpr std::pair<const char*, DevFlag> kFlagMembers[] = {
    {"bMonitor", kDevMonitor},
    {"bOSD", kDevOSD},
    {"bHasTitl", kDevHasTilt},
    {"bPassive", kDevPassive},
    {"bWireless", kDevWireless},
    {"bBluetooth", kDevBluetooth},
    {"bDongle", kDevDongle},
    {"bBattery", kDevBattery},
    {"bLED", kDevLED},
    {"bMultimedia", kDevMultimedia},
    {"bIsTouchHKey", kDevIsTouchHKey},
    {"bIsTouchMonitor", kDevIsTouchMonitor},
};

const Json::Value& Member(const Json::Value& object, const char* name) {
    static const Json::Value kNull;
    // A non-object yields a static null, so lookups on arrays, strings or null never reach
    // operator[] on them.
    return object.isObject() ? object[name] : kNull;
}

// The library's integer conversion, without its exception for values it cannot convert.
std::int32_t IntOf(const Json::Value& value) {
    // Null and values outside int range, for example 3000000000, read 0.
    if (value.isNull() || !value.isConvertibleTo(Json::intValue)) {
        return 0;
    }
    return value.asInt();
}

std::string TextOf(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

bool BoolOf(const Json::Value& value) {
    // Null and strings read false, and a number reads true when it is nonzero.
    return value.isConvertibleTo(Json::booleanValue) && !value.isNull() && value.asBool();
}

}  // namespace

ZDevInfo ParseDevInfo(const Json::Value& param) {
    ZDevInfo info;
    info.maxX = IntOf(Member(param, "maxX"));
    info.maxY = IntOf(Member(param, "maxY"));
    info.maxP = IntOf(Member(param, "maxP"));
    info.hbtnNum = IntOf(Member(param, "hbtnNum"));
    info.sbtnNum = IntOf(Member(param, "sbtnNum"));
    info.pbtnNum = IntOf(Member(param, "pbtnNum"));
    // Each flag member that reads true ORs its bit into flags, and the others leave it clear.
    for (const auto& [name, bit] : kFlagMembers) {
        if (BoolOf(Member(param, name))) {
            info.flags |= bit;
        }
    }
    info.sDevType = TextOf(Member(param, "sDevType"));
    info.sPenType = TextOf(Member(param, "sPenType"));
    info.sDevVer = TextOf(Member(param, "sDevVer"));
    info.UUID = TextOf(Member(param, "UUID"));
    const Json::Value& keys = Member(param, "MKeyCfg");
    if (keys.isArray()) {
        // mkeyCount is the full array length even when it exceeds MKeyType's size. Only the first
        // MKeyType.size() entries are stored, and an entry that is not an object stores 0.
        info.mkeyCount = keys.size();
        for (Json::ArrayIndex i = 0; i < keys.size() && i < info.MKeyType.size(); ++i) {
            info.MKeyType[i] = IntOf(Member(keys[i], "MKeyType"));
        }
    }
    // Multimedia is kept as raw JSON and stays null when the member is absent.
    info.Multimedia = Member(param, "Multimedia");
    info.sProductName = TextOf(Member(param, "sProductName"));
    info.sProductName_Abroad = TextOf(Member(param, "sProductName_Abroad"));
    return info;
}
