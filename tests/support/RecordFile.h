// The file a simulator records into (TABLETSIM_RECORD): one JSON object a line, the start-up
// line first, then one line per message received, with its "cmd".
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

class RecordFile {
public:
    explicit RecordFile(std::string path);

    const std::string& Path() const { return m_path; }

    // The whole text; empty while the file does not exist.
    std::string Text() const;
    // Every line parsed; a line that is not JSON (say, half written) is null.
    std::vector<Json::Value> Lines() const;
    // The received messages, in order: the lines with a "cmd".
    std::vector<Json::Value> Received() const;
    // The "cmd" of each received message; -1 where it is no integer.
    std::vector<int> Cmds() const;
    // A message `cmd` was received (for the device `uuid`, unless "*").
    bool Has(int cmd, const std::string& uuid = "*") const;
    // How many messages `cmd` were received from the `from`th on.
    int Count(int cmd, std::size_t from = 0) const;

private:
    std::string m_path;
};
