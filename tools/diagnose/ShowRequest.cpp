#include "ShowRequest.h"

#include <json/reader.h>

#include <memory>

bool IsShowRequest(const platform::EndpointMessage& message) {
    if (message.message != platform::kCopyDataMessage) {
        return false;
    }
    Json::Value json;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(message.data.data(), message.data.data() + message.data.size(), &json,
                       nullptr) ||
        !json.isObject()) {
        return false;
    }
    const Json::Value& cmd = json["cmd"];
    return cmd.isString() && cmd.asString() == "OpenDiagnose";
}
