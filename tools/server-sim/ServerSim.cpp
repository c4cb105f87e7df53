#include "ServerSim.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "SimRecord.h"
#include "app/SysUtils.h"

namespace {

// The bytes exactly as given: the companion channel carries no terminating NUL, so a NUL or
// anything after the value is a fault the record should show, not something to skip.
bool ParseExact(const std::string& text, Json::Value* value) {
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), value, nullptr);
}

std::string CommandName(const Json::Value& cmd) {
    if (cmd.isString()) {
        return cmd.asString() == "OpenDiagnose" ? "show the diagnosis tool (meant for it, not me)"
                                                : "unknown command";
    }
    switch (cmd.isIntegral() ? cmd.asInt64() : 0) {
        case 761314:
            return "advice messages on";
        case 761315:
            return "advice messages off";
        case 761316:
            return "client window";
        case 761318:
            return "feedback on";
        case 761319:
            return "feedback off";
        default:
            return "unknown command";
    }
}

}  // namespace

ServerSim::ServerSim(platform::IEndpoints& endpoints, Say say, std::string recordPath)
    : m_endpoints(endpoints), m_say(std::move(say)), m_recordPath(std::move(recordPath)) {}

bool ServerSim::TakeStartupArgument(const std::string& argument) {
    std::string json;
    Json::Value startup;
    if (!UnwrapStartupArgument(argument, &json) || !ParseExact(json, &startup) ||
        !startup.isObject()) {
        m_say("the start-up argument is not Json=...JsonEnd; running without it");
        return false;
    }
    const Json::Value& given = startup;  // reading must not add members to the record
    m_dataPath = given["DataPath"].isString() ? given["DataPath"].asString() : "";
    m_say("started for brand \"" + given["BrandName"].asString() + "\", advertisements from \"" +
          given["AdUrl"].asString() + "\", server \"" + given["ServerUrl"].asString() +
          "\", data in " + m_dataPath);
    Json::Value line;
    line["start"] = startup;
    line["argument"] = argument;
    AppendRecordLine(m_recordPath, line);
    return true;
}

void ServerSim::OnMessage(const platform::EndpointMessage& message) {
    if (message.message == kServerSimControlMessage) {
        OnControl(message.data);
    } else if (message.message == platform::kCopyDataMessage) {
        OnCommand(message);
    } else {
        m_say("ignored message number " + std::to_string(message.message));
    }
}

void ServerSim::OnCommand(const platform::EndpointMessage& message) {
    Json::Value json;
    const bool parsed = ParseExact(message.data, &json);
    if (!AppendRecordLine(m_recordPath, RecordLine(message, parsed ? &json : nullptr))) {
        m_say("cannot write the record file " + m_recordPath);
    }
    if (!parsed || !json.isObject()) {
        m_say("ignored a message that is not one JSON object (" +
              std::to_string(message.data.size()) + " bytes)");
        return;
    }
    const Json::Value& cmd = json["cmd"];
    m_say("received command " + (cmd.isString() ? cmd.asString() : OneLine(cmd)) + " (" +
          CommandName(cmd) + ")");
    if (cmd.isIntegral() && cmd.asInt64() == 761316) {
        const Json::Value& client = json["ClientWnd"];
        if (client.isIntegral() && client.asInt64() > 0) {
            m_client = client.asInt64();
            m_say("the settings program is window " + std::to_string(m_client));
        } else {
            m_say("the client window command carries no usable \"ClientWnd\"");
        }
    }
}

Json::Value ServerSim::DefaultAdList(const std::string& dataPath) {
    const std::string folder = (dataPath.empty() ? std::string(".") : dataPath) + "/AdPic/";
    Json::Value list(Json::arrayValue);
    for (int i = 1; i <= 2; ++i) {
        Json::Value entry(Json::objectValue);
        entry["ImgSavePath"] = folder + "ad" + std::to_string(i) + ".png";
        entry["url"] = "https://example.com/ad" + std::to_string(i);
        list.append(entry);
    }
    return list;
}

void ServerSim::OnControl(const std::string& text) {
    Json::Value request;
    if (!ParseExact(text, &request) || !request.isObject() || !request["op"].isString()) {
        m_say("ignored a control request that is not {\"op\": ...}");
        return;
    }
    const std::string op = request["op"].asString();
    if (op == "adlist") {
        Json::Value message(Json::objectValue);
        message["cmd"] = Json::Int64{kAdListCmd};
        message["data"] = request.isMember("data") ? request["data"] : DefaultAdList(m_dataPath);
        Json::StyledWriter writer;
        SendToClient(
            kServerCopyDataMagic, writer.write(message),
            "the advertisement list (" + std::to_string(message["data"].size()) + " entries)");
    } else if (op == "raw") {
        const std::uint64_t dwData =
            request["dwData"].isIntegral() ? request["dwData"].asUInt64() : 0;
        const std::string data = request["text"].isString() ? request["text"].asString() : "";
        SendToClient(dwData, data, "a raw message of " + std::to_string(data.size()) + " bytes");
    } else if (op == "quit") {
        m_say("asked to quit");
        if (m_quit) {
            m_quit();
        }
    } else {
        m_say("unknown control request \"" + op + "\"");
    }
}

bool ServerSim::SendToClient(std::uint64_t dwData, const std::string& data,
                             const std::string& what) {
    if (m_client == 0) {
        m_say("the settings program has not said which window it is; " + what + " not sent");
        return false;
    }
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.wParam = m_self;
    message.dwData = dwData;
    message.data = data;
    if (!m_endpoints.Send(m_client, message)) {
        m_say("the settings program (window " + std::to_string(m_client) + ") did not take " +
              what);
        return false;
    }
    m_say("sent " + what);
    return true;
}
