/*
 * Each free function here forwards to the ZVirtualDevice that ProcessInstance has installed and
 * falls back to a neutral result when none is: nothing done, false, 0, -1, an empty device or a
 * default status. DriverRouteMessage is the one with logic of its own. It passes on only copy-data
 * messages that carry the driver's mark, parses the payload once and logs and rejects text that is
 * not JSON.
 */
#include "driver/DriverLink.h"

#include "app/CLogFile.h"
#include "driver/DriverMessage.h"
#include "driver/DriverProtocol.h"

// The config is moved into the new link, and the Scoped base holds the link for as long as this
// scope lives.
DriverLinkScope::DriverLinkScope(DriverLinkServices services, DriverLinkConfig config)
    : Scoped(std::make_unique<ZVirtualDevice>(services, std::move(config))) {}

ZVirtualDevice* DriverLink() {
    return ProcessInstance<ZVirtualDevice>::Installed();
}

void DriverSetClientWnd(platform::EndpointHandle wnd) {
    if (ZVirtualDevice* const link = DriverLink()) {
        link->SetClientWnd(wnd);
    }
}

void DriverStartWork() {
    if (ZVirtualDevice* const link = DriverLink()) {
        link->StartWork();
    }
}

void DriverStop() {
    if (ZVirtualDevice* const link = DriverLink()) {
        link->Stop();
    }
}

void DriverSendCmd(std::int32_t cmd) {
    if (ZVirtualDevice* const link = DriverLink()) {
        link->SendCmd(cmd);
    }
}

void DriverBeginCalibration(platform::EndpointHandle wnd, const std::string& uuid) {
    if (ZVirtualDevice* const link = DriverLink()) {
        link->SendToDriver(CMD_DRV_CalibrateBegin, wnd, uuid);
    }
}

void DriverEndCalibration(const std::string& uuid) {
    if (ZVirtualDevice* const link = DriverLink()) {
        // The end request carries the link's own client window rather than a caller's window, so
        // it can be sent without knowing which window began the calibration.
        link->SendToDriver(CMD_DRV_CalibrateEnd, link->ClientWnd(), uuid);
    }
}

void DriverRequestAdminRestart() {
    if (ZVirtualDevice* const link = DriverLink()) {
        // The restart names no device, so the UUID is empty.
        link->SendToDriver(CMD_DRV_AdminRestart, link->ClientWnd(), "");
    }
}

bool DriverFindDevice(const std::string& uuid, ZDevInfo* info) {
    ZVirtualDevice* const link = DriverLink();
    return link != nullptr && link->FindDevice(uuid, info);
}

void GetDeviceUUIDs(std::vector<std::string>* uuids) {
    ZVirtualDevice* const link = DriverLink();
    // Cleared before the link is asked, so a caller never keeps a stale list when no link is
    // installed.
    uuids->clear();
    if (link != nullptr) {
        link->GetDeviceUUIDs(uuids);
    }
}

bool DriverIsDriverMessage(const CopyDataStruct& copy) {
    // This is static on ZVirtualDevice, so it answers even while no link is installed.
    return ZVirtualDevice::IsDriverMessage(copy);
}

std::int64_t DriverOnCopyData(std::int64_t wParam, const CopyDataStruct& copy) {
    ZVirtualDevice* const link = DriverLink();
    return link != nullptr ? link->OnCopyData(wParam, copy) : 0;
}

bool DriverRouteMessage(const platform::EndpointMessage& message) {
    if (message.message != platform::kCopyDataMessage) {
        return false;
    }
    // Other marks return false so the caller can offer the message to another channel.
    if (message.dwData != DRV_COPYDATA_MAGIC) {
        return false;
    }
    // Parsed once here and handed on as it is: a payload can be large.
    const std::optional<Json::Value> json = ParseDriverPayload(message.data);
    if (!json) {
        // Marked as the driver's but not JSON (or nested deeper than the parser takes).
        AppLog().Write("driver message dropped: not JSON");
        // The message carried the driver's mark, yet it is reported as not handled.
        return false;
    }
    if (ZVirtualDevice* const link = DriverLink()) {
        link->OnDriverMessage(*json);
    }
    // True even without an installed link: the message was the driver's and is consumed.
    return true;
}

const ZDevInfo& CurDevInfo() {
    // A static empty record lets a reference be returned when no link exists.
    static const ZDevInfo kNone;
    ZVirtualDevice* const link = DriverLink();
    return link != nullptr ? link->CurDevInfo() : kNone;
}

int CurrentProfileIndex() {
    ZVirtualDevice* const link = DriverLink();
    // -1 stands for no profile when no link is installed.
    return link != nullptr ? link->CurrentProfileIndex() : -1;
}

void SetCurrentProfileIndex(int index) {
    if (ZVirtualDevice* const link = DriverLink()) {
        link->SetCurrentProfileIndex(index);
    }
}

DriverStatus CurrentDriverStatus() {
    ZVirtualDevice* const link = DriverLink();
    // A default DriverStatus reads as Looking.
    return link != nullptr ? link->Status() : DriverStatus{};
}
