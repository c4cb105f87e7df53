// The records the pages edit, read from and written to one device section and one profile
// of the settings document (EKeySetting.dt).
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>

#include "settings/KeyFunction.h"

// Key name ("key0" .. "key49") to function; names compare exactly.
using KeyMap = std::map<std::string, KeyFunction>;

struct MKeyRecord {
    std::int32_t index = 0;
    std::int32_t curGroupIndex = 0;
    std::int32_t type = 0;                 // MKeyType; 4 is the wheel
    std::map<std::string, KeyMap> groups;  // "group0", "group1", ...

    bool operator==(const MKeyRecord&) const = default;
};
// "MKey0" .. "MKey9" to record.
using MKeyMap = std::map<std::string, MKeyRecord>;

namespace ekflag {
constexpr std::uint32_t kHKey = 0x01;
constexpr std::uint32_t kSKey = 0x02;
constexpr std::uint32_t kMKey = 0x04;
constexpr std::uint32_t kMultimedia = 0x10;
constexpr std::uint32_t kHKeyTouch = 0x20;
constexpr std::uint32_t kTouchMonitor = 0x40;
}  // namespace ekflag

struct ExpressKeyRecord {
    std::uint32_t flags = 0;  // ekflag bits, stored in the section
    KeyMap hkeys;             // HKeys of the profile
    KeyMap skeys;             // SKeys
    MKeyMap mkeys;            // MKeys

    bool operator==(const ExpressKeyRecord&) const = default;
};

struct PenRecord {
    std::uint8_t winInk = 0;
    std::uint8_t mouseMode = 0;  // stored inverted as AbsoluteMode
    std::uint8_t gameMode = 0;
    std::uint8_t disablePenKey0 = 0;
    std::int32_t ctr0X = 0;
    std::int32_t ctr0Y = 0;
    std::int32_t ctr1X = 0;
    std::int32_t ctr1Y = 0;
    std::int32_t mouseSpeed = 10;
    KeyMap penKeys;

    bool operator==(const PenRecord&) const = default;
};

// Fractions of the display and of the tablet's active area. Held as double so that writing
// the record back never changes the stored numbers.
struct MappingRecord {
    std::int32_t screenNum = 0;
    double screenLeft = 0.0;
    double screenRight = 1.0;
    double screenTop = 0.0;
    double screenBottom = 1.0;
    double tabletLeft = 0.0;
    double tabletRight = 1.0;
    double tabletTop = 0.0;
    double tabletBottom = 1.0;
    std::int32_t rotateAngle = 0;

    bool operator==(const MappingRecord&) const = default;
};

// The light of a tablet keyboard, stored in the device section. Out-of-range values read as the
// nearest allowed one.
struct LightRecord {
    bool enabled = true;            // LightEnable
    std::int32_t mode = 0;          // LightMode: 0 colourful, 1 breathing, 2 constant
    std::int32_t brightness = 100;  // LightBrightness, 0..100

    bool operator==(const LightRecord&) const = default;
};
constexpr std::int32_t kLightModeCount = 3;
constexpr std::int32_t kLightBrightnessMax = 100;

// Key lists hold "key0".."key49"; multi-function keys "MKey0".."MKey9" with "group<n>" lists.
constexpr int kKeySlots = 50;
constexpr int kMKeySlots = 10;
constexpr int kDefaultGroupCount = 10;

void ReadKeyList(const Json::Value& list, KeyMap* out);
void WriteKeyList(const KeyMap& keys, Json::Value* list);
void ReadMKeys(const Json::Value& mkeys, MKeyMap* out);
void WriteMKeys(const MKeyMap& keys, Json::Value* mkeys);

// `section` is the device section, `profile` the section itself or an element of its Apps.
void ReadExpressKeys(const Json::Value& section, const Json::Value& profile, ExpressKeyRecord* out);
void WriteExpressKeys(const ExpressKeyRecord& record, Json::Value* section, Json::Value* profile);
void ReadPen(const Json::Value& section, const Json::Value& profile, PenRecord* out);
void WritePen(const PenRecord& record, Json::Value* section, Json::Value* profile);
void ReadMapping(const Json::Value& section, MappingRecord* out);
void WriteMapping(const MappingRecord& record, Json::Value* section);

void ReadLight(const Json::Value& section, LightRecord* out);
void WriteLight(const LightRecord& record, Json::Value* section);

// Lookups by control name of the device layout: "HKey<n>" is hard key "key<n>", "SKey<n>"
// soft key "key<n>"; the pen page names its buttons "HKey<n>" too. A name with neither
// prefix finds nothing and changes nothing.
bool FindExpressKey(const ExpressKeyRecord& record, const std::string& control, KeyFunction* out);
bool SetExpressKey(ExpressKeyRecord* record, const std::string& control, const KeyFunction& fn);
// The function `funcIndex` ("key<n>") of group `group` ("group<n>") of the multi-function key
// `mkey` ("MKey<n>"). Setting fails (false, nothing changed) when the record has no such key or
// an index is negative.
bool FindMKeyFunction(const ExpressKeyRecord& record, const std::string& mkey,
                      std::int32_t funcIndex, std::int32_t group, KeyFunction* out);
bool SetMKeyFunction(ExpressKeyRecord* record, const std::string& mkey, std::int32_t funcIndex,
                     std::int32_t group, const KeyFunction& fn);
bool FindPenKey(const PenRecord& record, const std::string& control, KeyFunction* out);
bool SetPenKey(PenRecord* record, const std::string& control, const KeyFunction& fn);
