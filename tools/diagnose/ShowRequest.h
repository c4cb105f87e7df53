// The one request the diagnosis tool takes on its endpoint: {"cmd": "OpenDiagnose"}.
#pragma once

#include "platform/IEndpoints.h"

// True for a copy-data message whose bytes are a JSON object with "cmd" = "OpenDiagnose".
bool IsShowRequest(const platform::EndpointMessage& message);
