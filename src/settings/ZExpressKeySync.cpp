/*
 * Turns hub messages into switch syncs: on a device, profile or document change it gets the
 * current device type and its facts, through the model's functions or the defaults filled in here,
 * and has the document send the stored switches to the driver.
 */
#include "settings/ZExpressKeySync.h"

#include "driver/DriverLink.h"
#include "settings/DeviceCaps.h"
#include "settings/ZSettingsDocument.h"

ZExpressKeySync::ZExpressKeySync(ZSettingsDocument& document, Model model)
    : m_document(document), m_model(std::move(model)) {
    // Empty functions are filled once here, so OnCmdMsg calls both without checks.
    if (!m_model.deviceType) {
        m_model.deviceType = [] { return CurDevInfo().sDevType; };
    }
    if (!m_model.facts) {
        m_model.facts = &ZExpressKeySync::CurrentDeviceFacts;
    }
}

SwitchSyncModel ZExpressKeySync::CurrentDeviceFacts(const std::string& devType) {
    SwitchSyncModel model;
    const ZDevInfo& device = CurDevInfo();
    // The wheel fact needs the current device to be the one asked about; otherwise it stays false.
    model.wheel = device.sDevType == devType && device.mkeyCount > 0 && device.MKeyType[0] == 4;
    DeviceCaps caps;
    if (GetDeviceCaps(devType, &caps)) {
        model.multimedia = caps.bMultimedia;
        model.touchMonitor = caps.isTouchMonitor;
    }
    return model;
}

void ZExpressKeySync::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (name != "DevConnected" && name != "ConfigIndexChanged" && name != "DevConfigChanged") {
        return;
    }
    const std::string devType = m_model.deviceType();
    // No device type, or a keyboard, means nothing is sent; the payload is never read.
    if (devType.empty() || IsKeyboardDeviceType(devType)) {
        return;
    }
    m_document.SyncExpressKeySwitches(m_model.facts(devType));
}
