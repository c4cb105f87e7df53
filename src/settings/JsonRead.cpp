/*
 * Provides the program's tolerant JSON reads. Parsing goes through ParseJsonBytes as UTF-8. Member
 * access returns a shared static null value instead of inserting or throwing, so lookups can be
 * chained on absent members. The typed readers refuse strings and null, giving the fallback.
 * IndexedMembers collects numbered members such as "Key0" in index order, with work bounded by the
 * members actually present.
 */
#include "settings/JsonRead.h"

#include "settings/JsonFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

const Json::Value& NullValue() {
    // A function-local static, so the reference JsonMember returns stays valid for the life of the
    // program.
    static const Json::Value null;
    return null;
}

}  // namespace

// One reader for every JSON document of the program: it skips a byte-order mark and turns
// the parser's exceptions into a failed parse.
bool ParseJsonText(const std::string& text, Json::Value* value) {
    // A null output pointer gives false instead of being written through.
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
    // Unlike ReadInt in JsonFields, null gives the fallback here, not 0. A real such as 3.7
    // converts and reads 3. A boolean reads 0 or 1. A real outside the int range gives the
    // fallback.
    if (member.isNull() || !member.isConvertibleTo(Json::intValue) || member.isString()) {
        return fallback;
    }
    return member.asInt();
}

bool JsonBool(const Json::Value& object, const char* name, bool fallback) {
    const Json::Value& member = JsonMember(object, name);
    // Any number converts, with nonzero reading true. Null, strings, arrays and objects give the
    // fallback.
    if (member.isNull() || !member.isConvertibleTo(Json::booleanValue) || member.isString()) {
        return fallback;
    }
    return member.asBool();
}

std::string JsonString(const Json::Value& object, const char* name) {
    const Json::Value& member = JsonMember(object, name);
    return member.isString() ? member.asString() : std::string();
}

std::vector<std::pair<std::int32_t, const Json::Value*>> IndexedMembers(const Json::Value& object,
                                                                        std::string_view prefix,
                                                                        std::int64_t count) {
    std::vector<std::pair<std::int32_t, const Json::Value*>> found;
    // An object that is not an object, or a count of zero or below, yields an empty list.
    if (!object.isObject() || count <= 0) return found;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* name = it.memberName(&end);
        const std::string_view member(name, static_cast<std::size_t>(end - name));
        // The name must be longer than the prefix, so a member named exactly "Key" is skipped.
        if (member.size() <= prefix.size() || member.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = member.substr(prefix.size());
        // The writer's form only: no sign, no leading zero, no more digits than an index has.
        if (digits.size() > 10 || (digits.size() > 1 && digits.front() == '0') ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        std::int64_t index = 0;
        for (const char digit : digits) index = index * 10 + (digit - '0');
        // For example, with prefix "Key" and count 2, "Key0" and "Key1" are kept and "Key2" is
        // dropped.
        if (index < count && index <= INT32_MAX) {
            found.emplace_back(static_cast<std::int32_t>(index), &*it);
        }
    }
    // Sorting by the parsed index gives numeric order, so "Key2" comes before "Key10" whatever
    // order the object yields its members in.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}
