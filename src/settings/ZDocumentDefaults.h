// The device model's way into the settings document: a newly listed device gets its section
// from the factory copy before the driver is asked to describe it, and a described device's
// section gets the pressure curve of its own pen when it has none.
#pragma once

#include <string>

#include "driver/IDeviceDefaults.h"

class ZSettingsDocument;

class ZDocumentDefaults : public IDeviceDefaults {
public:
    // `document` must outlive this object.
    explicit ZDocumentDefaults(ZSettingsDocument& document) : m_document(document) {}
    bool EnsureDeviceDefaults(const std::string& devType) override;
    bool RepairDescribedDevice(const ZDevInfo& info) override;

private:
    ZSettingsDocument& m_document;
};
