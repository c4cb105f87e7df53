// Where each key, the soft-key area and the active area lie on a model's picture, and the
// key-value-view label positions, read from TabletLayout.dt of the resource pack.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/ProcessInstance.h"

class ZCapabilityTable;

// File name of the layout table inside data.rs.
inline constexpr const char* kLayoutTableEntry = "TabletLayout.dt";

// Kinds of key in status picture and key view lookups.
inline constexpr int kKeyKindHard = 0;
inline constexpr int kKeyKindMulti = 2;
inline constexpr int kKeyKindSoftArea = 4;

// Hard key slots "key0".."key49" scanned in HKeys.
inline constexpr int kLayoutKeySlots = 50;

struct LayoutRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const LayoutRect&) const = default;
};

struct LayoutKey {
    std::string name;  // "HKey%d", "SKey%d" or "MKey%d"
    LayoutRect rect;
    bool operator==(const LayoutKey&) const = default;
};

struct DeviceLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    LayoutRect workArea;
    std::string deviceType;
    std::string picturePath;
    std::vector<LayoutKey> hardKeys;
    std::vector<LayoutKey> softKeys;
    std::vector<LayoutKey> multiKeys;
    bool operator==(const DeviceLayout&) const = default;
};

// Program folder + "/res/DevImg/<type>/<type>.png".
std::string DevicePicturePath(const std::string& programFolder, const std::string& deviceType);

// Splits a soft-key area into `count` bands (at least one, at most kLayoutKeySlots) that tile
// it exactly: stacked from top to bottom when the area is taller than wide, side by side
// otherwise; the first (length mod count) bands are one pixel longer.
std::vector<LayoutRect> SplitSoftKeyArea(const LayoutRect& area, std::int32_t count);

class ZLayoutTable {
public:
    // The table of the process; a ScopedInstance replaces it with an empty one for its lifetime.
    static ZLayoutTable& Instance();
    class ScopedInstance : public ProcessInstance<ZLayoutTable>::Scoped {
    public:
        explicit ScopedInstance(ZCapabilityTable* caps = nullptr)
            : Scoped(std::make_unique<ZLayoutTable>(caps)) {}
        ZLayoutTable& Table() { return Get(); }
    };

    // Key counts come from `caps`, or from the process-wide capability table when null.
    explicit ZLayoutTable(ZCapabilityTable* caps = nullptr) : m_caps(caps) {}

    // Replaces the table (and forgets the cache); pictures are looked for below programFolder.
    bool Load(const std::vector<std::uint8_t>& bytes, const std::string& programFolder);
    bool LoadFromPack(const std::string& packPath, const std::string& programFolder);

    // The layout of that exact type (tablet or pen), cached after the first lookup.
    bool GetDeviceLayout(const std::string& deviceType, DeviceLayout* layout);
    // Program folder + "/res/DevImg/<type>/" + the "StatuImg" of hard key (kind 0), multi-function
    // key (kind 2) or soft-key area (kind 4); empty for other kinds or a missing type.
    std::string GetStatusImage(const std::string& deviceType, int kind, int index) const;
    // Copies "EKeyView"/<type> into *out (cleared first; stays null when either is missing).
    void GetKeyView(const std::string& deviceType, Json::Value* out) const;

    bool IsCached(const std::string& deviceType) const { return m_cache.count(deviceType) != 0; }
    const Json::Value& Rows() const { return m_table; }

private:
    ZCapabilityTable& Caps() const;

    ZCapabilityTable* m_caps;
    std::string m_programFolder;
    Json::Value m_table{Json::objectValue};
    std::map<std::string, DeviceLayout> m_cache;
};

// The first item of a key view array with that "EKeyType" and "nNum".
bool FindKeyViewItem(const Json::Value& items, int kind, int index, Json::Value* item);

// Process-wide forms.
bool LoadLayoutTable(const std::string& programFolder);
bool GetDeviceLayout(const std::string& deviceType, DeviceLayout* layout);
std::string GetStatusImage(const std::string& deviceType, int kind, int index);
void GetKeyView(const std::string& deviceType, Json::Value* out);
