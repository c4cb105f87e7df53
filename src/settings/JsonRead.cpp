#include "settings/JsonRead.h"

#include "settings/JsonFile.h"

#include <memory>

namespace {

const Json::Value& NullValue() {
    static const Json::Value null;
    return null;
}

}  // namespace

// One reader for every JSON document of the program: it skips a byte-order mark and turns
// the parser's exceptions into a failed parse.
bool ParseJsonText(const std::string& text, Json::Value* value) {
    return value != nullptr && ParseJsonBytes(text, kJsonUtf8, value);
}

bool ParseJsonBytes(const std::vector<std::uint8_t>& bytes, Json::Value* value) {
    return ParseJsonText(std::string(bytes.begin(), bytes.end()), value);
}

const Json::Value& JsonMember(const Json::Value& object, const char* name) {
    if (!object.isObject()) return NullValue();
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found != nullptr ? *found : NullValue();
}

const Json::Value& JsonMember(const Json::Value& object, const std::string& name) {
    if (!object.isObject()) return NullValue();
    const Json::Value* found = object.find(name.data(), name.data() + name.size());
    return found != nullptr ? *found : NullValue();
}

bool JsonHasMember(const Json::Value& object, const std::string& name) {
    return object.isObject() && object.find(name.data(), name.data() + name.size()) != nullptr;
}

std::int32_t JsonInt(const Json::Value& object, const char* name, std::int32_t fallback) {
    const Json::Value& member = JsonMember(object, name);
    if (member.isNull() || !member.isConvertibleTo(Json::intValue) || member.isString()) {
        return fallback;
    }
    return member.asInt();
}

bool JsonBool(const Json::Value& object, const char* name, bool fallback) {
    const Json::Value& member = JsonMember(object, name);
    if (member.isNull() || !member.isConvertibleTo(Json::booleanValue) || member.isString()) {
        return fallback;
    }
    return member.asBool();
}

std::string JsonString(const Json::Value& object, const char* name) {
    const Json::Value& member = JsonMember(object, name);
    return member.isString() ? member.asString() : std::string();
}
