// The running copy's answer to "which devices are connected": its own device model, as long as
// the driver behind it runs and answers. A model kept from a driver that is gone or stopped
// would list devices nobody serves.
#pragma once

#include <string>
#include <vector>

#include "cli/CliService.h"

// The devices of the installed driver link, their names in `language`. False with a one-line
// reason when no driver runs or the driver does not answer.
bool LinkedDevices(const std::string& language, std::vector<CliDevice>* devices,
                   std::string* error);
