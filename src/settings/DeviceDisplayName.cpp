/*
 * Chooses a device's display name. The order is the table's abroad name, the table's name, the
 * driver's abroad name, the driver's name, then the type; language "CN" skips both abroad names.
 */
#include "settings/DeviceDisplayName.h"

#include "settings/DeviceCaps.h"

std::string DeviceDisplayName(const DeviceNames& names, const std::string& language) {
    const bool home = language == "CN";
    DeviceCaps caps;
    if (GetDeviceCaps(names.devType, &caps)) {
        if (!home && !caps.ProductName_Abroad.empty()) {
            return caps.ProductName_Abroad;
        }
        if (!caps.ProductName.empty()) {
            return caps.ProductName;
        }
    }
    if (!home && !names.driverNameAbroad.empty()) {
        return names.driverNameAbroad;
    }
    if (!names.driverName.empty()) {
        return names.driverName;
    }
    return names.devType;
}
