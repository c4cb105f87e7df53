// The screens of the desktop as the windowing system reports them: the monitors with their
// rectangles, and the display adapters with their current modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct MonitorRecord {
    std::uint64_t handle = 0;
    bool infoAvailable = true;  // false when the monitor's details could not be read
    std::string deviceName;
    Rect clip;
    Rect monitor;
    Rect work;
    bool primary = false;
};

struct AdapterRecord {
    std::string name;
    // The current mode; settingsAvailable is false (with the system error) when it cannot be read.
    bool settingsAvailable = true;
    std::int64_t settingsError = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The first monitor attached to the adapter; hasMonitor is false when there is none.
    bool hasMonitor = true;
    std::string monitorName;
    std::string monitorInterfaceId;  // device interface path, parts separated by '#'
};

class IDisplays {
public:
    virtual ~IDisplays() = default;
    // In the order the system reports them.
    virtual std::vector<MonitorRecord> Monitors() const = 0;
    virtual std::vector<AdapterRecord> Adapters() const = 0;
};

}  // namespace platform
