#include "settings/CompactJson.h"

#include <json/writer.h>

#include <charconv>
#include <cstring>

namespace {

// Bytes a JSON text may not carry as they are in JsonCpp's output: controls, the quote, the
// backslash and everything beyond ASCII (written as \u escapes).
struct EscapeTable {
    bool needed[256] = {};
    constexpr EscapeTable() {
        for (int c = 0; c < 256; ++c) {
            needed[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
        }
    }
};
constexpr EscapeTable kEscape;

// Text that needs no escape is copied between quotes; anything else goes through JsonCpp's
// own quoting, so escapes and the handling of broken UTF-8 stay exactly JsonCpp's.
void AppendQuoted(const char* begin, const char* end, std::string* out) {
    const auto length = static_cast<std::size_t>(end - begin);
    const char* c = begin;
    while (c != end && !kEscape.needed[static_cast<unsigned char>(*c)]) {
        ++c;
    }
    if (c == end) {
        out->push_back('"');
        out->append(begin, length);
        out->push_back('"');
        return;
    }
    if (std::memchr(begin, '\0', length) == nullptr) {
        *out += Json::valueToQuotedString(std::string(begin, length).c_str());
        return;
    }
    // A NUL inside the text: the C-string quoting would cut it short.
    std::string alone = Json::FastWriter().write(Json::Value(begin, end));
    alone.pop_back();
    *out += alone;
}

template <typename Integer>
void AppendInteger(Integer value, std::string* out) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out->append(buffer, result.ptr);
}

void AppendValue(const Json::Value& value, std::string* out) {
    switch (value.type()) {
        case Json::nullValue:
            *out += "null";
            break;
        case Json::intValue:
            AppendInteger(value.asLargestInt(), out);
            break;
        case Json::uintValue:
            AppendInteger(value.asLargestUInt(), out);
            break;
        case Json::realValue:
            *out += Json::valueToString(value.asDouble());
            break;
        case Json::booleanValue:
            *out += value.asBool() ? "true" : "false";
            break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (value.getString(&begin, &end)) {
                AppendQuoted(begin, end, out);
            }
            break;
        }
        case Json::arrayValue: {
            // An array filled by index may skip some; the skipped elements read as null.
            out->push_back('[');
            Json::ArrayIndex next = 0;
            const auto end = value.end();
            for (auto it = value.begin(); it != end; ++it) {
                for (; next < it.index(); ++next) {
                    *out += next == 0 ? "null" : ",null";
                }
                if (next > 0) {
                    out->push_back(',');
                }
                AppendValue(*it, out);
                ++next;
            }
            for (; next < value.size(); ++next) {
                *out += next == 0 ? "null" : ",null";
            }
            out->push_back(']');
            break;
        }
        case Json::objectValue: {
            out->push_back('{');
            const auto end = value.end();
            bool first = true;
            for (auto it = value.begin(); it != end; ++it) {
                if (!first) {
                    out->push_back(',');
                }
                first = false;
                char const* nameEnd = nullptr;
                char const* name = it.memberName(&nameEnd);
                AppendQuoted(name, nameEnd, out);
                out->push_back(':');
                AppendValue(*it, out);
            }
            out->push_back('}');
            break;
        }
    }
}

}  // namespace

void AppendCompactJson(const Json::Value& value, std::string* out) {
    AppendValue(value, out);
}

void AppendCompactJsonText(const std::string& text, std::string* out) {
    AppendQuoted(text.data(), text.data() + text.size(), out);
}

std::string WriteCompactJson(const Json::Value& root) {
    // The document keeps its size from one save to the next; start with room for it.
    static thread_local std::size_t lastSize = 0;
    std::string out;
    out.reserve(lastSize + lastSize / 8);
    AppendValue(root, &out);
    out.push_back('\n');
    lastSize = out.size();
    return out;
}
