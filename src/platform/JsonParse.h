// The one guarded call of the JSON parser. The parser throws instead of failing on some inputs
// (nesting deeper than its limit); text from a file or a peer must never end the program, so
// every reader of outside JSON parses through here and sees a plain failure instead.
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <string>
#include <string_view>

namespace platform {

// Parses `text` with `reader`; false on a syntax error and on anything the parser throws, with
// the reason in *errors when given. *out is left null on failure.
bool ParseJson(Json::CharReader& reader, std::string_view text, Json::Value* out,
               std::string* errors = nullptr);

// The same with a reader of the default settings.
bool ParseJson(std::string_view text, Json::Value* out, std::string* errors = nullptr);

}  // namespace platform
