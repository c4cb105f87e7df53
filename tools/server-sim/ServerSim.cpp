/*
 * Implements the companion server simulator. Each incoming message is parsed strictly, recorded,
 * named in the log and, for the client window command, used to learn which window the settings
 * program listens on. The start-up argument supplies the data folder, and the default
 * advertisement list builds its image paths from it. A control request "adlist" sends either that
 * list or the request's own data to the learned client. Any other op is refused here, which leaves
 * it to the shared peer code.
 */
#include "ServerSim.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "SimRecord.h"
#include "platform/JsonParse.h"

namespace {

// The bytes exactly as given: the companion channel carries no terminating NUL, so a NUL or
// anything after the value is a fault the record should show, not something to skip.
bool ParseExact(const std::string& text, Json::Value* value) {
    // With failIfExtra, text such as "{}x" or "{}" followed by a NUL fails instead of reading as
    // {}, so such bytes reach the record as a parse failure.
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return platform::ParseJson(*reader, text, value);
}

// Used only for the log line. A string command is named only when it is OpenDiagnose. A command
// that is neither a string nor an integer is treated as 0, and so as unknown.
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
    : SimPeer(endpoints, std::move(say), std::move(recordPath), ParseExact,
              "the settings program has not said which window it is") {}

bool ServerSim::TakeStartupArgument(const std::string& argument) {
    Json::Value startup;
    if (!ReadStartupArgument(argument, &startup)) {
        Tell("the start-up argument is not Json=...JsonEnd; running without it");
        return false;
    }
    const Json::Value& given = startup;  // reading must not add members to the record
    // A missing or non-string DataPath leaves the path empty, and DefaultAdList then uses the
    // current folder.
    m_dataPath = given["DataPath"].isString() ? given["DataPath"].asString() : "";
    Tell("started for brand \"" + given["BrandName"].asString() + "\", advertisements from \"" +
         given["AdUrl"].asString() + "\", server \"" + given["ServerUrl"].asString() +
         "\", data in " + m_dataPath);
    RecordStartup(startup, argument);
    return true;
}

void ServerSim::OnCommand(const platform::EndpointMessage& message) {
    Json::Value json;
    const bool parsed = ParseExact(message.data, &json);
    // Recorded before any check, so a malformed message is still recorded, with no parsed value.
    Record(message, parsed ? &json : nullptr);
    if (!parsed || !json.isObject()) {
        Tell("ignored a message that is not one JSON object (" +
             std::to_string(message.data.size()) + " bytes)");
        return;
    }
    const Json::Value& cmd = json["cmd"];
    Tell("received command " + (cmd.isString() ? cmd.asString() : OneLine(cmd)) + " (" +
         CommandName(cmd) + ")");
    // Only a positive integral ClientWnd is taken. Zero, a negative number or a string leaves any
    // earlier client as it was.
    if (cmd.isIntegral() && cmd.asInt64() == 761316) {
        const Json::Value& client = json["ClientWnd"];
        if (client.isIntegral() && client.asInt64() > 0) {
            SetClient(client.asInt64());
            Tell("the settings program is window " + std::to_string(Client()));
        } else {
            Tell("the client window command carries no usable \"ClientWnd\"");
        }
    }
}

Json::Value ServerSim::DefaultAdList(const std::string& dataPath) {
    // With data path /d the two entries point at /d/AdPic/ad1.png and /d/AdPic/ad2.png. With no
    // path they point at ./AdPic/ad1.png and ./AdPic/ad2.png.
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

bool ServerSim::OnOwnControl(const std::string& op, const Json::Value& request) {
    if (op != "adlist") {
        return false;
    }
    Json::Value message(Json::objectValue);
    message["cmd"] = Json::Int64{kAdListCmd};
    // The request's data is passed on as given, whatever its type. The entry count in the log is
    // its size, which is 0 for a value that is not an array or object.
    message["data"] = request.isMember("data") ? request["data"] : DefaultAdList(m_dataPath);
    Json::StyledWriter writer;
    SendToClient(kServerCopyDataMagic, writer.write(message),
                 "the advertisement list (" + std::to_string(message["data"].size()) + " entries)");
    return true;
}
