// The sending side of "--ctl": hands one control request to the running simulator whose
// endpoint is marked name = value.
#pragma once

#include <cstdint>
#include <string>

#include "SimSay.h"

// 0 when the simulator took the request; else 1, with `notRunning` said when no endpoint has
// the mark and `notTaken` when sending failed.
int SendSimControl(const SimSay& say, const std::string& name, std::int64_t value,
                   const std::string& request, const std::string& notRunning,
                   const std::string& notTaken);
