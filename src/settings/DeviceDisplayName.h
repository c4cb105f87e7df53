// The name a device is shown under: the product name of its model, in the form for the
// user's market, else what the driver calls it, else its type.
#pragma once

#include <string>

struct DeviceNames {
    std::string devType;
    std::string driverName;        // the driver's "sProductName"
    std::string driverNameAbroad;  // the driver's "sProductName_Abroad"
};

// language: the interface language name ("CN" shows the home-market name).
std::string DeviceDisplayName(const DeviceNames& names, const std::string& language);
