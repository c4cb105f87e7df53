// What asking the driver for its devices found out.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

struct DriverFindings {
    bool found = false;    // an endpoint marked as the driver exists
    bool answers = false;  // it took the registration
    // The devices the driver listed, in its order: {"UUID", "sDevType"}, and the description it
    // sent for each (null when none came).
    struct Device {
        std::string uuid;
        std::string devType;
        Json::Value description;
    };
    std::vector<Device> devices;
};
