// What the program knows of the driver process: looking for it, starting it, unable to start
// it (and why), or talking to it. The no-device page and the tray tip show it.
#pragma once

#include <json/value.h>

#include <string>

enum class DriverState { Looking, Starting, StartFailed, Running };
enum class StartFailure { None, Missing, NotExecutable, Exited, Other };

struct DriverStatus {
    DriverState state = DriverState::Looking;
    StartFailure failure = StartFailure::None;
    int code = 0;  // the exit code (Exited) or the system error (Other)

    bool operator==(const DriverStatus&) const = default;

    // The payload of the hub message "DriverStateChanged" and back.
    Json::Value ToJson() const;
    static DriverStatus FromJson(const Json::Value& value);
};

// Why a program could not be started, from the system error of the start.
StartFailure StartFailureOf(int error);

// The text shown for the status: a source text of the language table, a detail appended
// after its translation (an exit code), and whether "Retry" is offered. The source text is
// empty while a device is connected to a running driver.
struct DriverStatusText {
    std::string source;
    std::string detail;
    bool retry = false;
};
DriverStatusText DescribeDriverStatus(const DriverStatus& status, bool hasDevice);
