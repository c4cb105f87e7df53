// The one reader of the program's JSON files and entries: a UTF-8 byte-order mark is skipped,
// otherwise the caller says how the bytes are encoded.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

// Encoding flags of the reader.
enum JsonEncoding : int {
    kJsonLocaleCodeSet = 0,  // the locale's code set (the ANSI code page on Windows)
    kJsonUtf8 = 1,
    kJsonUtf16 = 2,  // any other value means the same: UTF-16, little-endian
};

// Parses the bytes into *out. True only for non-empty bytes that parse; on failure *out is
// null.
bool ParseJsonBytes(const std::string& bytes, int encoding, Json::Value* out);
bool ParseJsonBytes(const std::vector<std::uint8_t>& bytes, int encoding, Json::Value* out);

// Reads the whole file and parses it as above; false when the file is missing or empty.
bool ReadJsonFile(const std::string& path, Json::Value* out, int encoding = kJsonUtf8);

// The styled layout of the settings files: three-space indentation, right margin 74.
std::string StyledJson(const Json::Value& value);
