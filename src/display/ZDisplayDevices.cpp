/*
 * Builds the monitor list and the display list from the platform's display records. EnumMonitors
 * keeps the monitors whose info could be read and orders them by name. BuildDisplayList refreshes
 * that list first, then takes adapters in system order up to the first whose mode cannot be read,
 * and keeps those that have a monitor with a well-formed interface id. When the two lists differ
 * in count, the monitors are used instead. Each call replaces its member list.
 */
#include "display/ZDisplayDevices.h"

#include <algorithm>

#include "app/CLogFile.h"
#include "app/SysUtils.h"

namespace {

// Device names are compared as wide strings, as the system orders them.
bool NameLess(const std::string& a, const std::string& b) {
    return Utf8ToUtf16(a) < Utf8ToUtf16(b);
}

// One more than the number of separators, so an empty string gives 1 and "a#b#c" gives 3.
std::size_t CountParts(const std::string& text, char separator) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1;
}

}  // namespace

ZDisplayDevices::ZDisplayDevices(const platform::IDisplays& displays) : m_system(displays) {}

std::size_t ZDisplayDevices::EnumMonitors() {
    m_monitors.clear();
    for (const auto& record : m_system.Monitors()) {
        if (!record.infoAvailable) {
            continue;
        }
        m_monitors.push_back(MonitorEntry{record.handle, record.deviceName, record.clip,
                                          record.monitor, record.work, record.primary});
    }
    // A stable sort keeps the system order among monitors whose names compare equal.
    std::stable_sort(m_monitors.begin(), m_monitors.end(),
                     [](const MonitorEntry& a, const MonitorEntry& b) {
                         return NameLess(a.deviceName, b.deviceName);
                     });
    return m_monitors.size();
}

bool ZDisplayDevices::MonitorByIndex(int index, MonitorEntry* entry) const {
    // A negative or past-the-end index returns false and leaves *entry untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= m_monitors.size()) {
        return false;
    }
    *entry = m_monitors[static_cast<std::size_t>(index)];
    return true;
}

bool ZDisplayDevices::PrimaryMonitor(MonitorEntry* entry) const {
    const auto it = std::find_if(m_monitors.begin(), m_monitors.end(),
                                 [](const MonitorEntry& m) { return m.primary; });
    if (it == m_monitors.end()) {
        return false;
    }
    *entry = *it;
    return true;
}

bool ZDisplayDevices::BuildDisplayList() {
    m_displays.clear();
    // The monitor list is rebuilt here because the count check and the fallback below both use it.
    EnumMonitors();

    // Adapters in system order up to the first whose mode cannot be read.
    std::vector<platform::AdapterRecord> active;
    for (const auto& adapter : m_system.Adapters()) {
        if (!adapter.settingsAvailable) {
            AppLog().Write("EnumDisplaySettings fail. err=%ld",
                           static_cast<long>(adapter.settingsError));
            // Adapters after the failing one are dropped too, even when their own settings could
            // be read.
            break;
        }
        active.push_back(adapter);
    }

    for (const auto& adapter : active) {
        if (!adapter.hasMonitor) {
            continue;
        }
        // An id with fewer than two '#' separators is logged, and its adapter is skipped.
        if (CountParts(adapter.monitorInterfaceId, '#') < 3) {
            AppLog().Write("ZDisplayDevices::SetDspDev: device.DeviceID exception:" +
                           adapter.monitorInterfaceId);
            continue;
        }
        m_displays.push_back(
            DisplayInfo{adapter.x, adapter.y, adapter.width, adapter.height, adapter.monitorName});
    }
    if (m_displays.size() > 1) {
        std::stable_sort(m_displays.begin(), m_displays.end(),
                         [](const DisplayInfo& a, const DisplayInfo& b) {
                             return NameLess(a.deviceName, b.deviceName);
                         });
    }

    // When the adapters and the monitors disagree, the monitors are the better account.
    if (m_displays.size() != m_monitors.size()) {
        // This also covers the case where no adapter qualified. The monitor rectangles, already in
        // name order, replace the list, so the result is empty only when both lists are empty.
        m_displays.clear();
        for (const auto& monitor : m_monitors) {
            m_displays.push_back(DisplayInfo{monitor.monitor.left, monitor.monitor.top,
                                             monitor.monitor.Width(), monitor.monitor.Height(),
                                             monitor.deviceName});
        }
    }
    return !m_displays.empty();
}
