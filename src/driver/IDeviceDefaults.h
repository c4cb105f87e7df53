// What the device model needs from the settings document: a section for a device type, and
// the repairs a described device's section may need.
#pragma once

#include <string>

#include "driver/ZDevInfo.h"

class IDeviceDefaults {
public:
    virtual ~IDeviceDefaults() = default;
    // True when the type is a known model and the settings document holds a section for it,
    // copied from the factory settings when it was missing.
    virtual bool EnsureDeviceDefaults(const std::string& devType) = 0;
    // A device has been described: its section gets what it lacks and can only be filled
    // from the description (the default pressure curve depends on the device's pressure
    // levels). Saved, not announced; true when the document changed.
    virtual bool RepairDescribedDevice(const ZDevInfo& info) {
        (void)info;
        return false;
    }
};
