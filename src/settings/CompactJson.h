// The compact one-line form of the settings document, written in one walk over the value
// tree. The driver and JsonCpp read it; it is byte for byte what JsonCpp's FastWriter writes
// (members in the tree's order, non-ASCII text as \u escapes, a closing line feed), only
// without FastWriter's look-up of every member by name.
#pragma once

#include <json/value.h>

#include <string>

std::string WriteCompactJson(const Json::Value& root);
