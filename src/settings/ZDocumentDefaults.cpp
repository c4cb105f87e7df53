#include "settings/ZDocumentDefaults.h"

#include "settings/ZSettingsDocument.h"

bool ZDocumentDefaults::EnsureDeviceDefaults(const std::string& devType) {
    return m_document.EnsureDeviceDefaults(devType);
}
