#include "settings/JsonFile.h"

#include <json/writer.h>

#include <memory>

#include "app/SysUtils.h"
#include "platform/CodeSet.h"
#include "platform/JsonParse.h"

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

std::string Utf16LeToUtf8(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    // A UTF-16 file written by a text editor starts with its own byte-order mark.
    if (!text.empty() && text.front() == u'\xFEFF') {
        text.erase(0, 1);
    }
    return Utf16ToUtf8(text);
}

}  // namespace

bool ParseJsonBytes(const std::string& bytes, int encoding, Json::Value* out) {
    *out = Json::Value();
    if (bytes.empty()) {
        return false;
    }
    std::string utf8;
    if (bytes.compare(0, 3, kUtf8Bom) == 0) {
        utf8 = bytes.substr(3);
    } else if (encoding == kJsonLocaleCodeSet) {
        utf8 = platform::LocaleToUtf8(bytes);
    } else if (encoding == kJsonUtf8) {
        utf8 = bytes;
    } else {
        utf8 = Utf16LeToUtf8(bytes);
    }
    // A damaged or hostile file (nesting deeper than the parser allows) reads as unparsable.
    return platform::ParseJson(utf8, out);
}

bool ParseJsonBytes(const std::vector<std::uint8_t>& bytes, int encoding, Json::Value* out) {
    return ParseJsonBytes(std::string(bytes.begin(), bytes.end()), encoding, out);
}

bool ReadJsonFile(const std::string& path, Json::Value* out, int encoding) {
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
        *out = Json::Value();
        return false;
    }
    return ParseJsonBytes(bytes, encoding, out);
}

std::string StyledJson(const Json::Value& value) {
    // The styled writer is the layout other tools and hand edits expect; the builder's layout
    // differs in where it breaks arrays, so the older class stays.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}
