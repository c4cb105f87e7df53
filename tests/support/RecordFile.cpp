/*
 * Reads the simulator's record file and narrows it step by step. Text reads the whole file, Lines
 * splits and parses it, and Received keeps the message lines. Cmds, Has and Count query those
 * messages. Every call reads the file again, so a test that polls with WaitUntil sees lines
 * appended since the last call.
 */
#include "support/RecordFile.h"

#include <json/reader.h>

#include <sstream>
#include <utility>

#include "app/SysUtils.h"

namespace {

Json::Value ParseLine(const std::string& line) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(line);
    // On a parse error the partly filled value is dropped in favour of null. Received then skips
    // that line because it is not an object.
    if (!Json::parseFromStream(builder, in, &value, &errors)) {
        return Json::Value();
    }
    return value;
}

}  // namespace

RecordFile::RecordFile(std::string path) : m_path(std::move(path)) {}

std::string RecordFile::Text() const {
    std::string text;
    if (!ReadWholeFile(m_path, &text)) {
        return {};
    }
    return text;
}

std::vector<Json::Value> RecordFile::Lines() const {
    std::vector<Json::Value> lines;
    std::istringstream in(Text());
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(ParseLine(line));
    }
    return lines;
}

std::vector<Json::Value> RecordFile::Received() const {
    std::vector<Json::Value> received;
    for (const Json::Value& line : Lines()) {
        if (line.isObject() && line.isMember("cmd")) {
            received.push_back(line);
        }
    }
    return received;
}

std::vector<int> RecordFile::Cmds() const {
    std::vector<int> cmds;
    for (const Json::Value& line : Received()) {
        cmds.push_back(line["cmd"].isIntegral() ? line["cmd"].asInt() : -1);
    }
    return cmds;
}

bool RecordFile::Has(int cmd, const std::string& uuid) const {
    for (const Json::Value& line : Received()) {
        // A non-integer "cmd" never equals the integer. A uuid of "*" skips the UUID check.
        if (line["cmd"] == cmd && (uuid == "*" || line["param"]["UUID"] == uuid)) {
            return true;
        }
    }
    return false;
}

// from counts received messages, not file lines. For cmds 5, 7, 5, Count(5, 1) is 1, and a from
// past the end gives 0.
int RecordFile::Count(int cmd, std::size_t from) const {
    const std::vector<Json::Value> received = Received();
    int count = 0;
    for (std::size_t i = from; i < received.size(); ++i) {
        count += received[i]["cmd"] == cmd ? 1 : 0;
    }
    return count;
}
