/*
 * Holds the per-model capability table parsed from the pack entry and turns its rows into
 * DeviceCaps on demand. Load and LoadFromPack replace the whole JSON table and empty the cache, so
 * after a failed load the table is empty rather than still holding the previous one. GetDeviceCaps
 * builds a DeviceCaps from a row the first time a type is asked for, and serves later calls for
 * that type from the map until the next load. The free functions all go through Instance().
 */
#include "settings/DeviceCaps.h"

#include "settings/JsonRead.h"
#include "settings/ResourcePack.h"

namespace {

// One row of TabletCfg.dt: member name and the field it fills.
struct BoolField {
    const char* member;
    bool DeviceCaps::*field;
};
struct IntField {
    const char* member;
    std::int32_t DeviceCaps::*field;
};
struct TextField {
    const char* member;
    std::string DeviceCaps::*field;
};

// Each row pairs a table member name with a pointer-to-member of DeviceCaps, so CapsFromRow fills
// every field in three loops. A field added to the struct is read only once its row is added here.
constexpr BoolField kBoolFields[] = {
    {"EnablePenKey0", &DeviceCaps::EnablePenKey0},
    {"IsTouchHKey", &DeviceCaps::IsTouchHKey},
    {"LED", &DeviceCaps::LED},
    {"bOSD", &DeviceCaps::bOSD},
    {"battery", &DeviceCaps::battery},
    {"bluetooth", &DeviceCaps::bluetooth},
    {"dongle", &DeviceCaps::dongle},
    {"hasTitl", &DeviceCaps::hasTitl},
    {"isMonitor", &DeviceCaps::isMonitor},
    {"passive", &DeviceCaps::passive},
    {"wireless", &DeviceCaps::wireless},
    {"isTouchMonitor", &DeviceCaps::isTouchMonitor},
    {"bMultimedia", &DeviceCaps::bMultimedia},
};
constexpr IntField kIntFields[] = {
    {"hkeyNum", &DeviceCaps::hkeyNum},
    {"skeyNum", &DeviceCaps::skeyNum},
    {"PenKeyCount", &DeviceCaps::PenKeyCount},
    {"mkeyNum", &DeviceCaps::mkeyNum},
};
constexpr TextField kTextFields[] = {
    {"penModel", &DeviceCaps::penModel},
    {"ProductName", &DeviceCaps::ProductName},
    {"ProductName_Abroad", &DeviceCaps::ProductName_Abroad},
};

// Each value comes from JsonBool, JsonInt or JsonString under the row's member name; how a missing
// or mistyped member reads is decided there.
DeviceCaps CapsFromRow(const Json::Value& row) {
    DeviceCaps caps;
    for (const BoolField& f : kBoolFields) caps.*f.field = JsonBool(row, f.member);
    for (const IntField& f : kIntFields) caps.*f.field = JsonInt(row, f.member);
    for (const TextField& f : kTextFields) caps.*f.field = JsonString(row, f.member);
    return caps;
}

}  // namespace

ZCapabilityTable& ZCapabilityTable::Instance() {
    return ProcessInstance<ZCapabilityTable>::Instance();
}

bool ZCapabilityTable::Load(const std::vector<std::uint8_t>& bytes) {
    // The cache and table are emptied before parsing, so failed bytes never leave the old table in
    // place under a cleared cache.
    m_cache.clear();
    m_table = Json::Value(Json::objectValue);
    Json::Value parsed;
    if (!ParseJsonBytes(bytes, &parsed) || !parsed.isObject()) return false;
    m_table = std::move(parsed);
    return true;
}

bool ZCapabilityTable::LoadFromPack(const std::string& packPath) {
    std::vector<std::uint8_t> bytes;
    if (!ExtractFromPack(packPath, kCapabilityTableEntry, &bytes)) {
        m_cache.clear();
        m_table = Json::Value(Json::objectValue);
        return false;
    }
    return Load(bytes);
}

bool ZCapabilityTable::GetDeviceCaps(const std::string& deviceType, DeviceCaps* caps) {
    // A type without a row is never cached. Types are matched by their exact string.
    if (!JsonHasMember(m_table, deviceType)) return false;
    auto it = m_cache.find(deviceType);
    if (it == m_cache.end()) {
        // Cache entries stay valid only because the table changes solely through Load and
        // LoadFromPack, and both clear the cache.
        it = m_cache.emplace(deviceType, CapsFromRow(JsonMember(m_table, deviceType))).first;
    }
    if (caps != nullptr) *caps = it->second;
    return true;
}

// Reads the row on each call instead of going through the cache.
std::int32_t ZCapabilityTable::GetDeviceLangs(const std::string& deviceType) const {
    return JsonInt(JsonMember(m_table, deviceType), "Langs");
}

// A failure here leaves the process table empty; LoadDeviceTables then checks the pack to say why.
bool LoadCapabilityTable(const std::string& programFolder) {
    return ZCapabilityTable::Instance().LoadFromPack(ResourcePackPath(programFolder));
}

bool GetDeviceCaps(const std::string& deviceType, DeviceCaps* caps) {
    return ZCapabilityTable::Instance().GetDeviceCaps(deviceType, caps);
}

std::int32_t GetDeviceLangs(const std::string& deviceType) {
    return ZCapabilityTable::Instance().GetDeviceLangs(deviceType);
}
