// Carries out a command-line request on the settings document and the device model, in the
// running copy or, when none runs, in the command-line copy itself.
#pragma once

#include <string>
#include <vector>

#include "cli/CliRequest.h"

class ZSettingsDocument;

struct CliDevice {
    std::string uuid;
    std::string devType;
    std::string name;
    bool current = false;
};

class ICliContext {
public:
    virtual ~ICliContext() = default;
    virtual ZSettingsDocument& Document() = 0;
    // The connected devices; false with a one-line reason when they cannot be known.
    virtual bool Devices(std::vector<CliDevice>* devices, std::string* error) = 0;
    // The current device's type; empty when there is none.
    virtual std::string CurrentDeviceType() = 0;
    // After an import or reset: pages that show the document read it again.
    virtual void ConfigReplaced() = 0;
};

CliAnswer ExecuteCliRequest(const CliRequest& request, ICliContext& context,
                            const std::string& version);
