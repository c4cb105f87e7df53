// The driver's description of one connected device, as notification 258 carries it.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <string>

// Capability bits of ZDevInfo::flags, in the order the driver defines them.
enum DevFlag : std::uint32_t {
    kDevMonitor = 0x001,         // "bMonitor"
    kDevOSD = 0x002,             // "bOSD"
    kDevHasTilt = 0x004,         // "bHasTitl" (the driver's spelling)
    kDevPassive = 0x008,         // "bPassive"
    kDevWireless = 0x010,        // "bWireless"
    kDevBluetooth = 0x020,       // "bBluetooth"
    kDevDongle = 0x040,          // "bDongle"
    kDevBattery = 0x080,         // "bBattery"
    kDevLED = 0x100,             // "bLED"
    kDevMultimedia = 0x200,      // "bMultimedia"
    kDevIsTouchHKey = 0x400,     // "bIsTouchHKey"
    kDevIsTouchMonitor = 0x800,  // "bIsTouchMonitor"
};

struct ZDevInfo {
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t maxP = 0;
    std::int32_t hbtnNum = 0;
    std::int32_t sbtnNum = 0;
    std::uint32_t mkeyCount = 0;  // elements of "MKeyCfg"
    std::int32_t pbtnNum = 0;
    std::uint32_t flags = 0;
    std::string sDevType;
    std::string sPenType;
    std::string sDevVer;
    std::string UUID;
    std::array<std::int32_t, 5> MKeyType{};  // of the first five "MKeyCfg" elements
    Json::Value Multimedia;
    std::string sProductName;
    std::string sProductName_Abroad;

    bool Has(DevFlag flag) const { return (flags & flag) != 0; }
};

// Reads a description; missing or mistyped members read as 0, false or "".
ZDevInfo ParseDevInfo(const Json::Value& param);
