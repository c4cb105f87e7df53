/*
 * Converts DriverStatus to and from the JSON of the hub message through name tables indexed by
 * enum value. It maps a start's system error to a failure kind and chooses the text shown for a
 * status.
 */
#include "driver/DriverStatus.h"

#include <cerrno>

namespace {

// Each table is indexed by enum value, so its order must match DriverState and StartFailure
// respectively. None sits at index 0 with an empty name.
const char* const kStates[] = {"Looking", "Starting", "StartFailed", "Running"};
const char* const kFailures[] = {"", "Missing", "NotExecutable", "Exited", "Other"};

// Returns the enum whose index names the string, so "Running" at index 3 gives
// DriverState::Running. A non-string or an unknown name gives the fallback.
template <typename Enum, std::size_t N>
Enum FromName(const Json::Value& value, const char* const (&names)[N], Enum fallback) {
    if (!value.isString()) {
        return fallback;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (value.asString() == names[i]) {
            return static_cast<Enum>(i);
        }
    }
    return fallback;
}

}  // namespace

Json::Value DriverStatus::ToJson() const {
    Json::Value value(Json::objectValue);
    value["State"] = kStates[static_cast<int>(state)];
    // Only StartFailed carries Reason and Code, and every other state writes State alone.
    if (state == DriverState::StartFailed) {
        value["Reason"] = kFailures[static_cast<int>(failure)];
        value["Code"] = code;
    }
    return value;
}

DriverStatus DriverStatus::FromJson(const Json::Value& value) {
    DriverStatus status;
    if (!value.isObject()) {
        return status;
    }
    // A missing or unknown State reads as Looking. An unknown Reason reads as Other, while an
    // empty Reason string matches index 0, None.
    status.state = FromName(value["State"], kStates, DriverState::Looking);
    if (status.state == DriverState::StartFailed) {
        status.failure = FromName(value["Reason"], kFailures, StartFailure::Other);
        // A Code that is not an int reads as 0.
        status.code = value["Code"].isInt() ? value["Code"].asInt() : 0;
    }
    return status;
}

StartFailure StartFailureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return StartFailure::Missing;
        case EACCES:
        case ENOEXEC:
        case EPERM:
            return StartFailure::NotExecutable;
        default:
            return StartFailure::Other;
    }
}

DriverStatusText DescribeDriverStatus(const DriverStatus& status, bool hasDevice) {
    // Running with a device yields an empty source, so no line is shown. StartFailed falls through
    // to the failure switch below.
    switch (status.state) {
        case DriverState::Looking:
            return {"正在查找驱动程序…", "", false};
        case DriverState::Starting:
            return {"正在启动驱动程序…", "", false};
        case DriverState::Running:
            return {hasDevice ? "" : "驱动程序正在运行，但未报告任何设备", "", false};
        case DriverState::StartFailed:
            break;
    }
    switch (status.failure) {
        case StartFailure::Missing:
            return {"无法启动驱动程序：找不到驱动程序", "", true};
        case StartFailure::NotExecutable:
            return {"无法启动驱动程序：驱动程序无法执行", "", true};
        case StartFailure::Exited:
            // The detail is a space followed by the number, so exit code 1 gives " 1", appended
            // after the translated source.
            return {"无法启动驱动程序：启动后立即退出，退出码", " " + std::to_string(status.code),
                    true};
        case StartFailure::None:
        case StartFailure::Other:
            break;
    }
    // None and Other share the system-error text with the code appended.
    return {"无法启动驱动程序：系统错误", " " + std::to_string(status.code), true};
}
