#include "settings/ZSettingsDriverBridge.h"

#include "settings/DocumentEnvironment.h"

// No ZConfigReloadRelay here: ZVirtualDevice answers "UIConfigChanged" and "AddOneNewApp"
// itself, and a second handler would make the driver reload twice per change.
ZSettingsDriverBridge::ZSettingsDriverBridge(const SettingsDriverConfig& config,
                                             SettingsDriverServices services)
    : m_document(MakeSettingsDocumentEnv(config.programFolder, config.dataFolder), m_ports,
                 m_ports),
      m_loaded(m_document.Document().LoadSettingsDocument()),
      m_defaults(m_document.Document()),
      m_link(DriverLinkServices{services.loop, services.endpoints, services.processes, m_defaults,
                                services.tablet},
             config),
      m_switchSync(m_document.Document()),
      m_deviceEvents(m_document.Document()) {}
