#include "driver/DriverMessage.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <memory>

#include "app/SysUtils.h"
#include "driver/DriverProtocol.h"
#include "platform/JsonParse.h"

namespace {

std::string Styled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

}  // namespace

std::string BuildDriverCommandText(const DriverCommandArgs& args) {
    Json::Value param(Json::objectValue);
    param["pid"] = Json::Int64(args.pid);
    param["hwnd"] = Json::Int64(args.hwnd);
    param["UUID"] = args.uuid;
    param["Brand"] = args.brand;
    Json::Value message(Json::objectValue);
    message["cmd"] = args.cmd;
    message["param"] = param;
    return Styled(message);
}

CopyDataStruct BuildDriverCommand(const DriverCommandArgs& args) {
    CopyDataStruct copy;
    copy.dwData = DRV_COPYDATA_MAGIC;
    copy.data = BuildDriverCommandText(args);
    // The driver reads cbData bytes and expects the terminating NUL among them.
    copy.data.push_back('\0');
    return copy;
}

std::optional<Json::Value> ParseDriverPayload(const std::string& data) {
    // Building a reader costs more than parsing a short message: keep one per thread (a
    // reader holds parse state, so threads cannot share it).
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    const std::size_t end = std::min(data.find('\0'), data.size());
    Json::Value value;
    if (!platform::ParseJson(*reader, std::string_view(data.data(), end), &value)) {
        return std::nullopt;
    }
    return value;
}

std::string BuildDriverStartupArgument(const DriverStartup& startup) {
    Json::Value object(Json::objectValue);
    object["CfgWnd"] = Json::Int64(startup.cfgWnd);
    // A constant the driver knows, not the brand's own window mark.
    object["WndMarkValue"] = 1981;
    object["CustomerCode"] = startup.customerCode;
    object["BrandName"] = startup.brandName;
    object["DataPath"] = startup.dataPath;
    return WrapStartupArgument(Styled(object));
}
