/*
 * Reacts to two driver messages. On a device connection it looks up the device's languages and
 * switches only when exactly one is set. On a monitor change it reloads the document from disk.
 * Empty model functions are filled with the program's defaults once, at construction.
 */
#include "settings/ZDeviceEvents.h"

#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "settings/DeviceCaps.h"
#include "settings/ZSettingsDocument.h"

ZDeviceEvents::ZDeviceEvents(ZSettingsDocument& document, Model model)
    : m_document(document), m_model(std::move(model)) {
    // Filling the defaults here lets OnCmdMsg call every function without checking it.
    if (!m_model.deviceType) {
        m_model.deviceType = [] { return CurDevInfo().sDevType; };
    }
    if (!m_model.languages) {
        m_model.languages = [](const std::string& devType) {
            return static_cast<std::uint32_t>(GetDeviceLangs(devType));
        };
    }
    if (!m_model.switchLanguage) {
        m_model.switchLanguage = [](std::uint32_t flag) { SwitchLanguage(flag); };
    }
}

void ZDeviceEvents::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (name == "DevConnected") {
        const std::string devType = m_model.deviceType();
        if (devType.empty()) {
            return;
        }
        const std::uint32_t flags = m_model.languages(devType);
        // A single set bit passes: flags 0x4 gives 4 & 3 = 0, so the language is switched; 0x6
        // gives 6 & 5 = 4, so it is not; 0 means no languages.
        if (flags != 0 && (flags & (flags - 1)) == 0) {
            m_model.switchLanguage(flags);
        }
    } else if (name == "CORE_MONITOR_CHANGED") {
        // The document announces a successful reload with "UIConfigChanged" itself.
        m_document.ReloadSettingsDocument();
    }
}
