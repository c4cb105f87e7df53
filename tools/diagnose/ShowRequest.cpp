#include "ShowRequest.h"

#include <json/reader.h>

#include <memory>

#include "platform/JsonParse.h"

bool IsShowRequest(const platform::EndpointMessage& message) {
    if (message.message != platform::kCopyDataMessage) {
        return false;
    }
    Json::Value json;
    if (!platform::ParseJson(message.data, &json) || !json.isObject()) {
        return false;
    }
    const Json::Value& cmd = json["cmd"];
    return cmd.isString() && cmd.asString() == "OpenDiagnose";
}
