// What was opened for a device (a calibration, the key function editor, the key map, the group
// list, the application list) belongs to that device while it is open. It ends when the device
// stops being the current one, unplugged or replaced by another, and whatever it stores goes
// to its own device's section, never to the one that became current meanwhile.
#pragma once

#include <string>

#include "driver/ZDevInfo.h"

class DeviceOwnership {
public:
    // Takes the device as the owner; a device without a UUID leaves the action unowned.
    void Open(const ZDevInfo& device);
    // Takes the current device of the driver link; false when none is current.
    bool OpenForCurrent();
    void Close();

    bool IsOpen() const { return !m_uuid.empty(); }
    const std::string& UUID() const { return m_uuid; }
    const std::string& DeviceType() const { return m_devType; }
    const ZDevInfo& Device() const { return m_device; }

    // The owner is the device `currentUUID` names: what the action stores may be stored now.
    bool OwnerIsCurrent(const std::string& currentUUID) const;
    bool OwnerIsCurrent() const;

    // Whether the hub message `name` ends the action: the current device went away
    // ("DevDisConnected"), or another device became current ("DevConnected" while the owner
    // is not `currentUUID`). Nothing ends an action that is not open.
    bool EndsOn(const std::string& name, const std::string& currentUUID) const;
    bool EndsOn(const std::string& name) const;

    // The current device of the installed driver link; empty without one.
    static std::string CurrentUUID();

private:
    std::string m_uuid;
    std::string m_devType;
    ZDevInfo m_device;
};
