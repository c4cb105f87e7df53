/*
 * Lists the devices the driver link knows, with names in the given language, after checking that
 * the driver runs and answers.
 */
#include "cli/LinkedDevices.h"

#include "driver/DriverLink.h"
#include "settings/DeviceDisplayName.h"

bool LinkedDevices(const std::string& language, std::vector<CliDevice>* devices,
                   std::string* error) {
    if (CurrentDriverStatus().state != DriverState::Running) {
        *error = "no driver is running";
        return false;
    }
    // With no driver link, the answer check is skipped and only the running state counts.
    if (DriverLink() != nullptr && !DriverLink()->DriverAnswers()) {
        *error = "the driver does not answer";
        return false;
    }
    std::vector<std::string> uuids;
    GetDeviceUUIDs(&uuids);
    for (const std::string& uuid : uuids) {
        ZDevInfo info;
        // A UUID the driver cannot describe is left out rather than listed without a type.
        if (DriverFindDevice(uuid, &info)) {
            devices->push_back(
                {uuid, info.sDevType,
                 DeviceDisplayName({info.sDevType, info.sProductName, info.sProductName_Abroad},
                                   language),
                 uuid == CurDevInfo().UUID});
        }
    }
    return true;
}
