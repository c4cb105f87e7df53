/*
 * Recognises the settings program's request to show the window and reads its start-up argument.
 * Both accept only a JSON object parsed by platform::ParseJson. IsShowRequest also requires a
 * copy-data message, and ReadStartupArgument first unwraps the Json=...JsonEnd wrapper.
 */
#include "ShowRequest.h"

#include <json/reader.h>

#include <memory>

#include "app/SysUtils.h"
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

bool ReadStartupArgument(const std::string& argument, std::string* brandName,
                         std::string* dataFolder) {
    std::string text;
    Json::Value json;
    if (!UnwrapStartupArgument(argument, &text) || !platform::ParseJson(text, &json) ||
        !json.isObject()) {
        return false;
    }
    // A brand name that is already set, for example by --brand, is kept; "DataPath" replaces any
    // earlier value.
    if (brandName->empty() && json["BrandName"].isString()) {
        *brandName = json["BrandName"].asString();
    }
    if (json["DataPath"].isString()) {
        *dataFolder = json["DataPath"].asString();
    }
    return true;
}
