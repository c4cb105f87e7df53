// The settings document and the driver link of the running program, wired to each other:
// the document sends its commands to the current device through the link, the device model
// asks the document for a device's section, and ZVirtualDevice answers the document's
// "UIConfigChanged" with command 4. The app creates one at start-up, after the capability and
// layout tables are loaded, and keeps it for the run; the members are built in that order and
// torn down in reverse, so the link never outlives the document it calls.
#pragma once

#include <json/value.h>

#include <string>

#include "driver/DriverLink.h"
#include "settings/ZDeviceEvents.h"
#include "settings/ZDocumentDefaults.h"
#include "settings/ZDriverLinkPorts.h"
#include "settings/ZExpressKeySync.h"
#include "settings/ZSettingsDocument.h"

// The driver link's configuration serves both: the program folder holds data.rs and
// TabletDriver, the data folder EKeySetting.dt.
using SettingsDriverConfig = DriverLinkConfig;

struct SettingsDriverServices {
    platform::IMainLoop& loop;
    platform::IEndpoints& endpoints;
    platform::IProcesses& processes;
    ITabletContext& tablet;
};

class ZSettingsDriverBridge {
public:
    // Installs the process-wide document and loads it (the first start writes the factory
    // copy into the data folder), then installs the driver link. The link is not started:
    // the main window sets its client window and calls DriverStartWork.
    ZSettingsDriverBridge(const SettingsDriverConfig& config, SettingsDriverServices services);
    ZSettingsDriverBridge(const ZSettingsDriverBridge&) = delete;
    ZSettingsDriverBridge& operator=(const ZSettingsDriverBridge&) = delete;

    // Whether the document was loaded from the user file or the factory copy.
    bool DocumentLoaded() const { return m_loaded; }
    ZSettingsDocument& Document() { return m_document.Document(); }
    ZVirtualDevice& Device() { return m_link.Device(); }

private:
    ZDriverLinkPorts m_ports;
    ZSettingsDocument::ScopedInstance m_document;
    bool m_loaded;
    ZDocumentDefaults m_defaults;
    DriverLinkScope m_link;
    ZExpressKeySync m_switchSync;
    ZDeviceEvents m_deviceEvents;
};
