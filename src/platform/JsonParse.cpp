/*
 * Turns both parse failures and exceptions thrown by the parser into a false result with a reason.
 * The second overload builds a default reader for each call and hands it to the first.
 */
#include "platform/JsonParse.h"

#include <memory>

namespace platform {

bool ParseJson(Json::CharReader& reader, std::string_view text, Json::Value* out,
               std::string* errors) {
    Json::Value value;
    std::string reason;
    bool parsed = false;
    try {
        parsed = reader.parse(text.data(), text.data() + text.size(), &value, &reason);
    } catch (const Json::Exception& error) {
        reason = error.what();
        parsed = false;
    }
    if (errors != nullptr) {
        *errors = parsed ? std::string() : reason;
    }
    *out = parsed ? std::move(value) : Json::Value();
    return parsed;
}

bool ParseJson(std::string_view text, Json::Value* out, std::string* errors) {
    const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return ParseJson(*reader, text, out, errors);
}

}  // namespace platform
