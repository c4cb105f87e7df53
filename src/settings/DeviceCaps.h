// Facts fixed per tablet model (key counts, flags, product names, allowed languages), read from
// TabletCfg.dt of the resource pack and looked up by the device type string `sDevType`.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/ProcessInstance.h"

// File name of the capability table inside data.rs.
inline constexpr const char* kCapabilityTableEntry = "TabletCfg.dt";

struct DeviceCaps {
    bool EnablePenKey0 = false;
    bool IsTouchHKey = false;
    bool LED = false;
    bool bOSD = false;
    bool battery = false;
    bool bluetooth = false;
    bool dongle = false;
    bool hasTitl = false;
    bool isMonitor = false;
    bool passive = false;
    bool wireless = false;
    bool isTouchMonitor = false;
    bool bMultimedia = false;
    std::int32_t hkeyNum = 0;
    std::int32_t skeyNum = 0;
    std::int32_t PenKeyCount = 0;
    std::int32_t mkeyNum = 0;
    std::string penModel;
    std::string ProductName;
    std::string ProductName_Abroad;

    bool operator==(const DeviceCaps&) const = default;
};

class ZCapabilityTable {
public:
    // The table of the process; a ScopedInstance replaces it with an empty one for its lifetime.
    static ZCapabilityTable& Instance();
    class ScopedInstance : public ProcessInstance<ZCapabilityTable>::Scoped {
    public:
        ScopedInstance() : Scoped(std::make_unique<ZCapabilityTable>()) {}
        ZCapabilityTable& Table() { return Get(); }
    };

    // Replaces the table (and forgets the cache). Text that is not a JSON object leaves the
    // table empty and gives false.
    bool Load(const std::vector<std::uint8_t>& bytes);
    // Loads the entry TabletCfg.dt of the pack; an unreadable entry leaves the table empty.
    bool LoadFromPack(const std::string& packPath);

    // Fills *caps from the row of that exact type (cached after the first lookup) and returns
    // true; without a row *caps stays as the caller set it and false is returned.
    bool GetDeviceCaps(const std::string& deviceType, DeviceCaps* caps);
    // The row's `Langs` bit set; 0 when the row or the member is missing.
    std::int32_t GetDeviceLangs(const std::string& deviceType) const;

    bool IsCached(const std::string& deviceType) const { return m_cache.count(deviceType) != 0; }
    const Json::Value& Rows() const { return m_table; }

private:
    Json::Value m_table{Json::objectValue};
    std::map<std::string, DeviceCaps> m_cache;
};

// Loads TabletCfg.dt from program folder + "/data.rs" into the process-wide table.
bool LoadCapabilityTable(const std::string& programFolder);
bool GetDeviceCaps(const std::string& deviceType, DeviceCaps* caps);
std::int32_t GetDeviceLangs(const std::string& deviceType);
