// libFuzzer target of a command-line request as another copy sends it to the running copy's
// window, and of the answer that copy reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/value.h>

#include "cli/CliRequest.h"
#include "settings/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CliRequest request;
    std::int64_t replyTo = 0;
    if (DecodeCliRequest(bytes, &request, &replyTo)) {
        (void)EncodeCliRequest(request, replyTo);
    }
    Json::Value value;
    CliAnswer answer;
    if (ParseJsonText(bytes, &value) && CliAnswer::FromJson(value, &answer)) {
        (void)FormatAnswer(request, answer);
        request.json = !request.json;
        (void)FormatAnswer(request, answer);
    }
    return 0;
}
