/*
 * Forwards device-model requests to the settings document; a negative maximum pressure becomes 0
 * so the unsigned cast cannot wrap.
 */
#include "settings/ZDocumentDefaults.h"

#include <algorithm>

#include "pressure/PressureCurveStore.h"
#include "settings/ZSettingsDocument.h"

bool ZDocumentDefaults::EnsureDeviceDefaults(const std::string& devType) {
    return m_document.EnsureDeviceDefaults(devType);
}

bool ZDocumentDefaults::RepairDescribedDevice(const ZDevInfo& info) {
    return RepairSectionCurve(m_document, info.sDevType,
                              static_cast<std::uint32_t>(std::max(info.maxP, 0)));
}
