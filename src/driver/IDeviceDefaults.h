// What the device model needs from the settings document: a section for a device type.
#pragma once

#include <string>

class IDeviceDefaults {
public:
    virtual ~IDeviceDefaults() = default;
    // True when the type is a known model and the settings document holds a section for it,
    // copied from the factory settings when it was missing.
    virtual bool EnsureDeviceDefaults(const std::string& devType) = 0;
};
