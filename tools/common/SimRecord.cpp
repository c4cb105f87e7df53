/*
 * Turns received messages into single-line JSON records and appends them to a file. RecordLine
 * builds the object, OneLine serialises it without line breaks, and AppendRecordLine opens, writes
 * and closes the file again for each line.
 */
#include "SimRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <json/writer.h>

std::string OneLine(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Json::Value RecordLine(const platform::EndpointMessage& message, const Json::Value* json) {
    Json::Value line(Json::objectValue);
    if (json != nullptr && json->isObject()) {
        line["cmd"] = (*json)["cmd"];
        // An object that has "param" records only that member, and an object without one is
        // recorded whole; "cmd" becomes null when the object has none.
        line["param"] = json->isMember("param") ? (*json)["param"] : *json;
    } else if (json != nullptr) {
        line["cmd"] = Json::Value();
        line["param"] = *json;
    } else {
        line["cmd"] = Json::Value();
        line["param"] = message.data;
    }
    line["wParam"] = Json::Int64(message.wParam);
    line["dwData"] = Json::UInt64(message.dwData);
    line["cbData"] = Json::UInt64(message.data.size());
    return line;
}

bool AppendRecordLine(const std::string& path, const Json::Value& line) {
    if (path.empty()) {
        return true;
    }
    const std::string text = OneLine(line) + "\n";
    // The file is created with owner-only permissions when it is missing, and it is closed again
    // after every line.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return whole;
}
