// What the diagnosis tool takes from the settings program: its start-up argument and the one
// request on its endpoint, {"cmd": "OpenDiagnose"}.
#pragma once

#include <string>

#include "platform/IEndpoints.h"

// True for a copy-data message whose bytes are a JSON object with "cmd" = "OpenDiagnose".
bool IsShowRequest(const platform::EndpointMessage& message);

// One command-line argument "Json=...JsonEnd": a "BrandName" string is taken only where
// `brandName` is still empty, a "DataPath" string always. False (nothing changed) when the
// argument is not a wrapped JSON object.
bool ReadStartupArgument(const std::string& argument, std::string* brandName,
                         std::string* dataFolder);
