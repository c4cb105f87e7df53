// Reads of single members of the settings document that never throw: the document is a file
// the user or an older version may have edited, and a member of an unexpected type must read
// like a missing one instead of ending the program.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

#include "settings/JsonRead.h"  // ParseJsonText, shared with the device tables

// The member `name` of `object`, or nullptr when `object` is not an object or lacks it.
const Json::Value* FindMember(const Json::Value& object, const char* name);

// An integral or real number (or a boolean) as a 64-bit integer, reals truncated; false for
// any other type and for reals outside the range.
bool JsonToInt64(const Json::Value& value, std::int64_t* out);

// A member as a 32-bit integer (low bits of a wider number). Null reads 0; a missing member
// or one of another type reads `missing`.
std::int32_t ReadInt(const Json::Value& object, const char* name, std::int32_t missing);
std::uint32_t ReadUInt(const Json::Value& object, const char* name, std::uint32_t missing);
double ReadReal(const Json::Value& object, const char* name, double missing);
bool ReadBool(const Json::Value& object, const char* name, bool missing);
// A string member as UTF-8; anything else reads empty.
std::string ReadString(const Json::Value& object, const char* name);
