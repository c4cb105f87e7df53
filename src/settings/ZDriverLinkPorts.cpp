/*
 * Answers the driver, device and profile port calls directly from the driver link's global
 * functions, keeping no state of its own.
 */
#include "settings/ZDriverLinkPorts.h"

#include "driver/DriverLink.h"

void ZDriverLinkPorts::SendToCurrentDevice(int cmd) {
    DriverSendCmd(cmd);
}

std::string ZDriverLinkPorts::DeviceType() const {
    return CurDevInfo().sDevType;
}

std::int32_t ZDriverLinkPorts::ProfileIndex() const {
    return CurrentProfileIndex();
}

void ZDriverLinkPorts::SetProfileIndex(std::int32_t index) {
    SetCurrentProfileIndex(index);
}
