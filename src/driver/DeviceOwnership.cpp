#include "driver/DeviceOwnership.h"

#include "app/SysUtils.h"
#include "driver/DriverLink.h"

void DeviceOwnership::Open(const ZDevInfo& device) {
    m_uuid = Trim(device.UUID);
    m_devType = m_uuid.empty() ? std::string() : device.sDevType;
    m_device = m_uuid.empty() ? ZDevInfo() : device;
}

bool DeviceOwnership::OpenForCurrent() {
    const ZVirtualDevice* const link = DriverLink();
    if (link == nullptr || link->CurrentUUID().empty()) {
        Close();
        return false;
    }
    Open(link->CurDevInfo());
    return IsOpen();
}

void DeviceOwnership::Close() {
    m_uuid.clear();
    m_devType.clear();
    m_device = ZDevInfo();
}

bool DeviceOwnership::OwnerIsCurrent(const std::string& currentUUID) const {
    return IsOpen() && Trim(currentUUID) == m_uuid;
}

bool DeviceOwnership::OwnerIsCurrent() const {
    return OwnerIsCurrent(CurrentUUID());
}

bool DeviceOwnership::EndsOn(const std::string& name, const std::string& currentUUID) const {
    if (!IsOpen()) {
        return false;
    }
    // The device may be back by the time the message arrives; it left all the same, and what
    // was opened for it (a calibration mode at the driver, for one) did not survive that.
    if (name == "DevDisConnected") {
        return true;
    }
    return name == "DevConnected" && !OwnerIsCurrent(currentUUID);
}

bool DeviceOwnership::EndsOn(const std::string& name) const {
    return EndsOn(name, CurrentUUID());
}

std::string DeviceOwnership::CurrentUUID() {
    const ZVirtualDevice* const link = DriverLink();
    return link != nullptr ? link->CurrentUUID() : std::string();
}
