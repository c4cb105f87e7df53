// Whether a JSON value may become the user's settings document (an import, a restored backup).
// Any JSON object parses, but only a document of device sections keeps the pages and the
// driver working: a foreign object would replace every setting and leave nothing to show.
#pragma once

#include <json/value.h>

#include <functional>
#include <string>

// What makes `doc` no settings document, in one line; empty when it is one. A settings
// document is an object whose members are all device sections (objects), at least one of
// them named by a type for which `knownType` is true, and whose known members hold the types
// the records read (numbers or booleans for switches and values, objects for key lists, an
// array of objects for the application profiles, a string for a profile's path). Unknown
// members are left to the reader, as an older or newer version may have written them.
std::string SettingsDocumentProblem(const Json::Value& doc,
                                    const std::function<bool(const std::string&)>& knownType);
