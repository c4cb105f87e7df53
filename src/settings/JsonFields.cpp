/*
 * Reads single members of a settings object without throwing. Every integer read goes through
 * JsonToInt64, so null, boolean, integral and in-range real members all convert the same way.
 * ReadInt reuses ReadUInt and reinterprets its low 32 bits. Members of any other type fall back to
 * the caller's default.
 */
#include "settings/JsonFields.h"

#include <json/reader.h>

#include <cmath>
#include <memory>

const Json::Value* FindMember(const Json::Value& object, const char* name) {
    if (!object.isObject()) {
        return nullptr;
    }
    // find returns null for an absent member and never adds one.
    return object.find(name, name + std::char_traits<char>::length(name));
}

bool JsonToInt64(const Json::Value& value, std::int64_t* out) {
    if (value.isNull()) {
        *out = 0;
        return true;
    }
    if (value.isBool()) {
        *out = value.asBool() ? 1 : 0;
        return true;
    }
    if (value.isInt64()) {
        *out = value.asInt64();
        return true;
    }
    if (value.isUInt64()) {
        *out = static_cast<std::int64_t>(value.asUInt64());
        return true;
    }
    if (value.isDouble()) {
        const double d = value.asDouble();
        // The bound stays just inside the int64 range so the cast below cannot overflow. For
        // example, 3.9 gives 3 and -3.9 gives -3, while 1e19 or NaN fails.
        if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18) {
            return false;
        }
        *out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

std::int32_t ReadInt(const Json::Value& object, const char* name, std::int32_t missing) {
    // The default passes through the unsigned form and back unchanged, so a default of -1 comes
    // back as -1.
    return static_cast<std::int32_t>(ReadUInt(object, name, static_cast<std::uint32_t>(missing)));
}

std::uint32_t ReadUInt(const Json::Value& object, const char* name, std::uint32_t missing) {
    const Json::Value* member = FindMember(object, name);
    std::int64_t value = 0;
    if (member == nullptr || !JsonToInt64(*member, &value)) {
        return missing;
    }
    // Keeps only the low 32 bits. For example, 4294967297 reads as 1 and -1 reads as 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

double ReadReal(const Json::Value& object, const char* name, double missing) {
    const Json::Value* member = FindMember(object, name);
    if (member == nullptr) {
        return missing;
    }
    // Null reads as zero rather than as missing, as it does for the integer readers.
    if (member->isNull()) {
        return 0.0;
    }
    if (member->isNumeric() || member->isBool()) {
        return member->asDouble();
    }
    return missing;
}

bool ReadBool(const Json::Value& object, const char* name, bool missing) {
    const Json::Value* member = FindMember(object, name);
    if (member == nullptr) {
        return missing;
    }
    if (member->isNull()) {
        return false;
    }
    // Any nonzero number reads true. Strings, arrays and objects fall through to the default.
    if (member->isBool() || member->isNumeric()) {
        return member->asBool();
    }
    return missing;
}

std::string ReadString(const Json::Value& object, const char* name) {
    const Json::Value* member = FindMember(object, name);
    if (member == nullptr || !member->isString()) {
        return {};
    }
    return member->asString();
}
