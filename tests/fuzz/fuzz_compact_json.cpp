// libFuzzer target of the document writer: any bytes that parse as JSON are written back by
// the one-walk writer and must come out exactly as JsonCpp's FastWriter writes them.
#include <json/reader.h>
#include <json/writer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "settings/CompactJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* begin = reinterpret_cast<const char*>(data);
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    try {
        if (!reader->parse(begin, begin + size, &value, &errors)) {
            return 0;
        }
    } catch (const Json::Exception&) {
        return 0;  // nesting beyond the reader's limit
    }
    if (WriteCompactJson(value) != Json::FastWriter().write(value)) {
        std::abort();
    }
    return 0;
}
