// The settings document's view of the driver link: commands go to the current device through
// the link facade, and the current device and profile are the device model's. Without a
// link installed there is no current device and nothing is sent.
#pragma once

#include <cstdint>
#include <string>

#include "settings/SettingsPorts.h"

class ZDriverLinkPorts : public IDriverCommands, public ICurrentDevice {
public:
    void SendToCurrentDevice(int cmd) override;
    std::string DeviceType() const override;
    std::int32_t ProfileIndex() const override;
    void SetProfileIndex(std::int32_t index) override;
};
