// Tolerant reads of members of shipped and user JSON documents: a member that is missing or
// of the wrong JSON type reads as the default instead of throwing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <json/json.h>

// Parses UTF-8 JSON text (a leading byte-order mark is skipped); false on a syntax error.
bool ParseJsonBytes(const std::vector<std::uint8_t>& bytes, Json::Value* value);
bool ParseJsonText(const std::string& text, Json::Value* value);

// The member of an object, or a null value when `object` is no object or lacks it.
const Json::Value& JsonMember(const Json::Value& object, const char* name);
const Json::Value& JsonMember(const Json::Value& object, const std::string& name);
bool JsonHasMember(const Json::Value& object, const std::string& name);

// Member conversions; a missing member or one that does not convert gives the fallback.
std::int32_t JsonInt(const Json::Value& object, const char* name, std::int32_t fallback = 0);
bool JsonBool(const Json::Value& object, const char* name, bool fallback = false);
std::string JsonString(const Json::Value& object, const char* name);

// The members of `object` named `prefix` and an index below `count` written as a plain
// decimal ("Key0", "Key12"; not "Key012"), in index order. A count read from a file bounds
// the indices, while the work follows the members present: "KeyCount": 2147483647 costs no
// more than the members the object holds.
std::vector<std::pair<std::int32_t, const Json::Value*>> IndexedMembers(const Json::Value& object,
                                                                        std::string_view prefix,
                                                                        std::int64_t count);
