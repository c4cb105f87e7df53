// The envelope of the driver channel: one JSON object {"cmd": n, "param": {...}} in styled
// text, NUL-terminated, with the terminating NUL counted in cbData.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// The copy-data part of a message: the mark and the cbData bytes.
struct CopyDataStruct {
    std::uint64_t dwData = 0;
    std::string data;
};

struct DriverCommandArgs {
    std::int32_t cmd = 0;
    std::int64_t pid = 0;
    std::int64_t hwnd = 0;
    std::string uuid;
    std::string brand;
};

// The styled JSON text of a command: "param" holds exactly "pid", "hwnd", "UUID" and "Brand".
std::string BuildDriverCommandText(const DriverCommandArgs& args);

// The copy data of a command: the text and its NUL, dwData DRV_COPYDATA_MAGIC.
CopyDataStruct BuildDriverCommand(const DriverCommandArgs& args);

// The JSON of a payload: the bytes up to the first NUL within cbData. Empty when it does not parse.
std::optional<Json::Value> ParseDriverPayload(const std::string& data);

// The command line argument the driver is started with.
struct DriverStartup {
    std::int64_t cfgWnd = 0;
    Json::Value customerCode;
    std::string brandName;
    std::string dataPath;
};
std::string BuildDriverStartupArgument(const DriverStartup& startup);
