#include "ui/overlays/ZKeyOverlays.h"

#include <QString>

#include "display/ZWorkAreaModel.h"
#include "i18n/LanguageTable.h"
#include "keys/KeyValueView.h"
#include "ui/controls/DeviceCatchUp.h"
#include "settings/ZSettingsDocument.h"
#include "ui/overlays/ZHKeyValudeDlg.h"
#include "ui/overlays/ZMuxFuncIndexWnd.h"
#include "ui/overlays/ZShowEKeyValueDlg.h"

namespace {

// A text member of an event's parameter; empty when missing or of another type.
std::string TextMember(const Json::Value& object, const char* name) {
    if (!object.isObject()) return {};
    const Json::Value& member = object[name];
    return member.isString() ? member.asString() : std::string();
}

}  // namespace

ZKeyOverlays::ZKeyOverlays(platform::IMainLoop& loop, const platform::IDisplays& displays)
    : m_loop(loop), m_displays(displays) {}

ZKeyOverlays::~ZKeyOverlays() = default;

ZMuxFuncIndexWnd* ZKeyOverlays::GroupWindow() {
    if (!m_groupWindow) {
        m_groupWindow = std::make_unique<ZMuxFuncIndexWnd>(m_loop);
        // Made after the device connected: the list is built as it would have been then.
        CatchUpWithDevice(m_groupWindow.get());
    }
    return m_groupWindow.get();
}

bool ZKeyOverlays::OnDriverEvent(const std::string& name, const Json::Value& payload) {
    const std::string devType = TextMember(payload, "DevRDCode");
    if (name == "ShowEKeysValue") {
        if (!devType.empty()) ShowKeyMap(devType, TextMember(payload, "AppPath"));
    } else if (name == "ShowHKeyValue") {
        if (!devType.empty() && payload["HKeyIndex"].isInt()) {
            ShowHardKeyValue(devType, TextMember(payload, "AppPath"), payload["HKeyIndex"].asInt());
        }
    } else if (name == "TouchHKeyUP") {
        if (!devType.empty() && m_hardKeyPopup) m_hardKeyPopup->HidePopup();
    } else if (name == "MuxKeyDown" && !m_groupWindow) {
        // Made now, too late to be among this message's receivers: it is handed the message.
        GroupWindow()->OnCmdMsg(name, payload);
        return false;
    } else {
        return false;
    }
    return true;
}

void ZKeyOverlays::ShowKeyMap(const std::string& devType, const std::string& appPath) {
    // The display the device is mapped to; the first one when the stored number is stale.
    MappingRecord mapping;
    ZSettingsDocument::Instance().ReadMappingRecord(devType, &mapping);
    platform::Rect monitor;
    if (!ZWorkAreaModel::MonitorOfScreen(m_displays, mapping.screenNum, &monitor)) return;
    if (!m_keyMap) m_keyMap = std::make_unique<ZShowEKeyValueDlg>();
    m_keyMap->ShowEKeyValue(monitor, devType, appPath);
}

void ZKeyOverlays::ShowHardKeyValue(const std::string& devType, const std::string& appPath,
                                    int index) {
    ExpressKeyRecord keys;
    KeyFunction function;
    if (!ReadProfileKeys(ZSettingsDocument::Instance(), devType, appPath, &keys) ||
        !HardKeyFunction(keys, index, &function)) {
        return;
    }
    if (!m_hardKeyPopup) m_hardKeyPopup = std::make_unique<ZHKeyValudeDlg>(m_loop);
    m_hardKeyPopup->ShowText(QString::fromStdString(
        KeyFunctionText(function, [](const std::string& source) { return Translate(source); })));
}
