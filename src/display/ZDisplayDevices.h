// The two lists that describe the screens: the monitor list (rectangles, primary flag; a
// mapping's screen number indexes it) and the display list (position and resolution of each
// active display on the virtual desktop). Both are built afresh on each use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/IDisplays.h"

struct MonitorEntry {
    std::uint64_t handle = 0;
    std::string deviceName;
    platform::Rect clip;
    platform::Rect monitor;
    platform::Rect work;
    bool primary = false;
};

struct DisplayInfo {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string deviceName;
    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

class ZDisplayDevices {
public:
    explicit ZDisplayDevices(const platform::IDisplays& displays);

    // Rebuilds the monitor list, ordered by device name; returns its size.
    std::size_t EnumMonitors();
    const std::vector<MonitorEntry>& Monitors() const { return m_monitors; }
    bool MonitorByIndex(int index, MonitorEntry* entry) const;
    bool PrimaryMonitor(MonitorEntry* entry) const;

    // Rebuilds the display list from the adapters, falling back to the monitors when the two
    // disagree; true when it holds at least one entry.
    bool BuildDisplayList();
    const std::vector<DisplayInfo>& Displays() const { return m_displays; }

private:
    const platform::IDisplays& m_system;
    std::vector<MonitorEntry> m_monitors;
    std::vector<DisplayInfo> m_displays;
};
