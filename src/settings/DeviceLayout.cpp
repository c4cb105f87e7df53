/*
 * Builds the on-screen layout of a device's keys from the pack's layout table and caches one
 * layout per device type. GetDeviceLayout combines the layout row (size, work area, hard keys,
 * multi keys, soft key area) with the device's capability row. That row supplies how many multi
 * keys to read and into how many bands the soft key area is cut. Status images and key views are
 * read straight from the table with no caching. Load and LoadFromPack reset the table, the cache
 * and the program folder together.
 */
#include "settings/DeviceLayout.h"

#include <algorithm>

#include "settings/DeviceCaps.h"
#include "settings/JsonRead.h"
#include "settings/ResourcePack.h"

namespace {

std::string KeyMember(int index) {
    return "key" + std::to_string(index);
}

LayoutRect RectOf(const Json::Value& pos) {
    return LayoutRect{JsonInt(pos, "left"), JsonInt(pos, "top"), JsonInt(pos, "right"),
                      JsonInt(pos, "bottom")};
}

LayoutRect PosOf(const Json::Value& item) {
    return RectOf(JsonMember(item, "Pos"));
}

}  // namespace

// Example: folder "/opt/app" and type "T1" give "/opt/app/res/DevImg/T1/T1.png".
std::string DevicePicturePath(const std::string& programFolder, const std::string& deviceType) {
    return programFolder + "/res/DevImg/" + deviceType + "/" + deviceType + ".png";
}

// The area is cut along its longer side; a square or wider area is cut side by side, a taller one
// stacked. Lengths are worked in 64 bits so that a wide rectangle cannot overflow. A count of zero
// or less gives one band, and a count above kLayoutKeySlots is cut down to it.
std::vector<LayoutRect> SplitSoftKeyArea(const LayoutRect& area, std::int32_t count) {
    // The count comes from the capability table; no device has more soft keys than the
    // settings keep slots for.
    const std::int64_t n = std::clamp<std::int32_t>(count, 1, kLayoutKeySlots);
    const bool stacked = area.right - area.left < area.bottom - area.top;
    const std::int64_t start = stacked ? area.top : area.left;
    const std::int64_t length =
        stacked ? std::int64_t{area.bottom} - area.top : std::int64_t{area.right} - area.left;
    const std::int64_t base = length / n;
    const std::int64_t extra = length % n;
    std::vector<LayoutRect> bands;
    bands.reserve(static_cast<std::size_t>(n));
    std::int64_t at = start;
    for (std::int64_t i = 0; i < n; ++i) {
        // The remainder goes one unit each to the first bands. Example: left 0, right 10, height
        // 4, count 3 gives base 3 and extra 1, so the bands are 0..4, 4..7 and 7..10.
        const std::int64_t size = base + (i < extra ? 1 : 0);
        LayoutRect band = area;
        if (stacked) {
            band.top = static_cast<std::int32_t>(at);
            band.bottom = static_cast<std::int32_t>(at + size);
        } else {
            band.left = static_cast<std::int32_t>(at);
            band.right = static_cast<std::int32_t>(at + size);
        }
        bands.push_back(band);
        at += size;
    }
    return bands;
}

ZLayoutTable& ZLayoutTable::Instance() {
    return ProcessInstance<ZLayoutTable>::Instance();
}

// Uses the table m_caps points to when it is set, and the process capability table otherwise.
ZCapabilityTable& ZLayoutTable::Caps() const {
    return m_caps != nullptr ? *m_caps : ZCapabilityTable::Instance();
}

bool ZLayoutTable::Load(const std::vector<std::uint8_t>& bytes, const std::string& programFolder) {
    // Program folder, cache and table change together, so cached picture paths never mix two
    // folders.
    m_cache.clear();
    m_programFolder = programFolder;
    m_table = Json::Value(Json::objectValue);
    Json::Value parsed;
    if (!ParseJsonBytes(bytes, &parsed) || !parsed.isObject()) return false;
    m_table = std::move(parsed);
    return true;
}

bool ZLayoutTable::LoadFromPack(const std::string& packPath, const std::string& programFolder) {
    std::vector<std::uint8_t> bytes;
    if (!ExtractFromPack(packPath, kLayoutTableEntry, &bytes)) {
        m_cache.clear();
        m_programFolder = programFolder;
        m_table = Json::Value(Json::objectValue);
        return false;
    }
    return Load(bytes, programFolder);
}

bool ZLayoutTable::GetDeviceLayout(const std::string& deviceType, DeviceLayout* layout) {
    // A cached layout is returned without looking at the table again.
    if (auto it = m_cache.find(deviceType); it != m_cache.end()) {
        if (layout != nullptr) *layout = it->second;
        return true;
    }
    if (!JsonHasMember(m_table, deviceType)) return false;
    const Json::Value& row = JsonMember(m_table, deviceType);

    DeviceLayout built;
    const Json::Value& size = JsonMember(row, "Size");
    built.width = JsonInt(size, "width");
    built.height = JsonInt(size, "height");
    built.workArea = PosOf(JsonMember(row, "WorkArea"));
    built.deviceType = deviceType;
    built.picturePath = DevicePicturePath(m_programFolder, deviceType);

    const Json::Value& hardKeys = JsonMember(row, "HKeys");
    // Slots key0 up to the last slot are checked one by one and missing ones skipped, so names
    // keep their slot number: key0 and key2 give HKey0 and HKey2.
    for (int n = 0; n < kLayoutKeySlots; ++n) {
        const std::string member = KeyMember(n);
        if (JsonHasMember(hardKeys, member)) {
            built.hardKeys.push_back(
                {"HKey" + std::to_string(n), PosOf(JsonMember(hardKeys, member))});
        }
    }

    DeviceCaps caps;
    // The result is ignored. Without a capability row, caps keeps its zero counts: mkeyNum 0 is
    // passed on, and skeyNum 0 is raised to a single soft key band.
    Caps().GetDeviceCaps(deviceType, &caps);
    const Json::Value& multiKeys = JsonMember(row, "MKeys");
    for (const auto& [n, key] : IndexedMembers(multiKeys, "key", caps.mkeyNum)) {
        built.multiKeys.push_back({"MKey" + std::to_string(n), PosOf(*key)});
    }

    if (JsonHasMember(row, "SKeyArea")) {
        const std::vector<LayoutRect> bands =
            SplitSoftKeyArea(PosOf(JsonMember(row, "SKeyArea")), caps.skeyNum);
        // Soft keys are numbered in band order: left to right, or top to bottom when stacked.
        for (std::size_t i = 0; i < bands.size(); ++i) {
            built.softKeys.push_back({"SKey" + std::to_string(i), bands[i]});
        }
    }

    auto it = m_cache.emplace(deviceType, std::move(built)).first;
    if (layout != nullptr) *layout = it->second;
    return true;
}

// The kind chooses a hard key, a multi key or the whole soft key area; the index is not used for
// the soft key area. Any other kind, or a type with no row, gives an empty path.
std::string ZLayoutTable::GetStatusImage(const std::string& deviceType, int kind, int index) const {
    if (!JsonHasMember(m_table, deviceType)) return {};
    const Json::Value& row = JsonMember(m_table, deviceType);
    const Json::Value* item = nullptr;
    switch (kind) {
        case kKeyKindHard:
            item = &JsonMember(JsonMember(row, "HKeys"), KeyMember(index));
            break;
        case kKeyKindMulti:
            item = &JsonMember(JsonMember(row, "MKeys"), KeyMember(index));
            break;
        case kKeyKindSoftArea:
            item = &JsonMember(row, "SKeyArea");
            break;
        default:
            return {};
    }
    const std::string name = JsonString(*item, "StatuImg");
    // A key without a status picture has no path: the bare folder is no picture to load.
    if (name.empty()) return {};
    return m_programFolder + "/res/DevImg/" + deviceType + "/" + name;
}

// The output is reset to null first, so a type with no view under the table's "EKeyView" member
// leaves null rather than the caller's old value.
void ZLayoutTable::GetKeyView(const std::string& deviceType, Json::Value* out) const {
    if (out == nullptr) return;
    *out = Json::Value();
    const Json::Value& views = JsonMember(m_table, "EKeyView");
    if (JsonHasMember(views, deviceType)) *out = JsonMember(views, deviceType);
}

// Returns the first object in the array whose key type and number match. An input that is not an
// array gives false, and *item is left as it was whenever false is returned.
bool FindKeyViewItem(const Json::Value& items, int kind, int index, Json::Value* item) {
    if (!items.isArray()) return false;
    for (const Json::Value& candidate : items) {
        if (candidate.isObject() && JsonInt(candidate, "EKeyType", -1) == kind &&
            JsonInt(candidate, "nNum", -1) == index) {
            if (item != nullptr) *item = candidate;
            return true;
        }
    }
    return false;
}

// The layout table is given the program folder as well, because picture paths are built from it.
bool LoadLayoutTable(const std::string& programFolder) {
    return ZLayoutTable::Instance().LoadFromPack(ResourcePackPath(programFolder), programFolder);
}

bool GetDeviceLayout(const std::string& deviceType, DeviceLayout* layout) {
    return ZLayoutTable::Instance().GetDeviceLayout(deviceType, layout);
}

std::string GetStatusImage(const std::string& deviceType, int kind, int index) {
    return ZLayoutTable::Instance().GetStatusImage(deviceType, kind, index);
}

void GetKeyView(const std::string& deviceType, Json::Value* out) {
    ZLayoutTable::Instance().GetKeyView(deviceType, out);
}
