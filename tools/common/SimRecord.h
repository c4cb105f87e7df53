// The record the simulators keep of what they receive: one JSON line per message,
// {"cmd", "param", "wParam", "dwData", "cbData"}, appended to the file TABLETSIM_RECORD names.
#pragma once

#include <json/value.h>

#include <string>

#include "platform/IEndpoints.h"

// The JSON value on one line, without a line break.
std::string OneLine(const Json::Value& value);

// The record of one message. `json` is its parsed payload, or null when it did not parse:
// "param" is then the raw bytes. A message without a "param" member is recorded whole.
Json::Value RecordLine(const platform::EndpointMessage& message, const Json::Value* json);

// Appends the line in one write (O_APPEND), so that a reader never sees half a line. False
// when the file cannot be written; an empty path writes nothing and succeeds.
bool AppendRecordLine(const std::string& path, const Json::Value& line);
