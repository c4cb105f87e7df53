// The compact one-line form of the settings document, written in one walk over the value
// tree. The driver and JsonCpp read it; it is byte for byte what JsonCpp's FastWriter writes
// (members in the tree's order, non-ASCII text as \u escapes, a closing line feed), only
// without FastWriter's look-up of every member by name.
#pragma once

#include <json/value.h>

#include <string>

std::string WriteCompactJson(const Json::Value& root);
// The same form of one value, without the closing line feed, appended to `out`.
void AppendCompactJson(const Json::Value& value, std::string* out);
// A member name (or any text) quoted as the compact form quotes it, appended to `out`.
void AppendCompactJsonText(const std::string& text, std::string* out);
