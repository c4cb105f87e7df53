#include "driver/DriverLink.h"

#include "driver/DriverProtocol.h"

namespace {
ZVirtualDevice* g_link = nullptr;
}

DriverLinkScope::DriverLinkScope(DriverLinkServices services, DriverLinkConfig config)
    : m_device(std::make_unique<ZVirtualDevice>(services, std::move(config))), m_previous(g_link) {
    g_link = m_device.get();
}

DriverLinkScope::~DriverLinkScope() {
    g_link = m_previous;
    m_device.reset();
}

ZVirtualDevice* DriverLink() {
    return g_link;
}

void DriverSetClientWnd(platform::EndpointHandle wnd) {
    if (g_link != nullptr) {
        g_link->SetClientWnd(wnd);
    }
}

void DriverStartWork() {
    if (g_link != nullptr) {
        g_link->StartWork();
    }
}

void DriverStop() {
    if (g_link != nullptr) {
        g_link->Stop();
    }
}

void DriverSendCmd(std::int32_t cmd) {
    if (g_link != nullptr) {
        g_link->SendCmd(cmd);
    }
}

void DriverBeginCalibration(platform::EndpointHandle wnd) {
    if (g_link != nullptr) {
        g_link->SendToDriver(CMD_DRV_CalibrateBegin, wnd, g_link->CurrentUUID());
    }
}

void DriverEndCalibration() {
    if (g_link != nullptr) {
        g_link->SendToDriver(CMD_DRV_CalibrateEnd, g_link->ClientWnd(), g_link->CurrentUUID());
    }
}

void DriverRequestAdminRestart() {
    if (g_link != nullptr) {
        g_link->SendToDriver(CMD_DRV_AdminRestart, g_link->ClientWnd(), "");
    }
}

bool DriverFindDevice(const std::string& uuid, ZDevInfo* info) {
    return g_link != nullptr && g_link->FindDevice(uuid, info);
}

void GetDeviceUUIDs(std::vector<std::string>* uuids) {
    uuids->clear();
    if (g_link != nullptr) {
        g_link->GetDeviceUUIDs(uuids);
    }
}

bool DriverIsDriverMessage(const CopyDataStruct& copy) {
    return ZVirtualDevice::IsDriverMessage(copy);
}

std::int64_t DriverOnCopyData(std::int64_t wParam, const CopyDataStruct& copy) {
    return g_link != nullptr ? g_link->OnCopyData(wParam, copy) : 0;
}

bool DriverRouteMessage(const platform::EndpointMessage& message) {
    if (message.message != platform::kCopyDataMessage) {
        return false;
    }
    CopyDataStruct copy{message.dwData, message.data};
    if (!DriverIsDriverMessage(copy)) {
        return false;
    }
    DriverOnCopyData(message.wParam, copy);
    return true;
}

const ZDevInfo& CurDevInfo() {
    static const ZDevInfo kNone;
    return g_link != nullptr ? g_link->CurDevInfo() : kNone;
}

int CurrentProfileIndex() {
    return g_link != nullptr ? g_link->CurrentProfileIndex() : -1;
}

void SetCurrentProfileIndex(int index) {
    if (g_link != nullptr) {
        g_link->SetCurrentProfileIndex(index);
    }
}
