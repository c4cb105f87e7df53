// The driver link facade: the free functions through which the rest of the program reaches
// the one ZVirtualDevice of the process. The app installs it at start-up (a DriverLinkScope
// for its lifetime); tests install a fresh one. Without one installed the calls do nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ProcessInstance.h"
#include "driver/ZVirtualDevice.h"

class DriverLinkScope : public ProcessInstance<ZVirtualDevice>::Scoped {
public:
    DriverLinkScope(DriverLinkServices services, DriverLinkConfig config);
    ZVirtualDevice& Device() { return Get(); }
};

// The installed link, or null.
ZVirtualDevice* DriverLink();

void DriverSetClientWnd(platform::EndpointHandle wnd);
void DriverStartWork();
void DriverStop();
void DriverSendCmd(std::int32_t cmd);
// Calibration mode of the device `uuid`: raw pen points go to `wnd` until the end request,
// which names the same device even when another one became current meanwhile.
void DriverBeginCalibration(platform::EndpointHandle wnd, const std::string& uuid);
void DriverEndCalibration(const std::string& uuid);
void DriverRequestAdminRestart();
bool DriverFindDevice(const std::string& uuid, ZDevInfo* info);
void GetDeviceUUIDs(std::vector<std::string>* uuids);
bool DriverIsDriverMessage(const CopyDataStruct& copy);
std::int64_t DriverOnCopyData(std::int64_t wParam, const CopyDataStruct& copy);

// Hands a copy-data message that arrived at the client endpoint to the link when it is a
// driver message; false when it is not (it may be for another channel).
bool DriverRouteMessage(const platform::EndpointMessage& message);

// What is known of the driver process (looking for it while no link is installed).
DriverStatus CurrentDriverStatus();

// The current device's description (empty when none) and the profile shown for it.
const ZDevInfo& CurDevInfo();
int CurrentProfileIndex();
void SetCurrentProfileIndex(int index);
