// What the settings document needs from the rest of the program, kept narrow so that the
// document is built and tested on its own: the driver commands it sends, the current device
// and profile, and the places and factory data it reads.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Commands of the driver channel addressed to the current device.
class IDriverCommands {
public:
    virtual ~IDriverCommands() = default;
    // Sends `cmd` with the client window and the current device's UUID.
    virtual void SendToCurrentDevice(int cmd) = 0;
};

namespace drvcmd {
constexpr int kReloadConfig = 4;
constexpr int kMultimediaOff = 24;
constexpr int kMultimediaOn = 25;
constexpr int kWindowsWheelOn = 26;
constexpr int kWindowsWheelOff = 27;
constexpr int kTouchMonitorOn = 28;
constexpr int kTouchMonitorOff = 29;
}  // namespace drvcmd

// The current device's type (its sDevType, empty when none) and the application profile
// shown for it (-1 = the default profile). The device model owns both.
class ICurrentDevice {
public:
    virtual ~ICurrentDevice() = default;
    virtual std::string DeviceType() const = 0;
    virtual std::int32_t ProfileIndex() const = 0;
    virtual void SetProfileIndex(std::int32_t index) = 0;
};

struct SettingsDocumentEnv {
    // The per-user data folder; the user file is <dataFolder>/EKeySetting.dt.
    std::string dataFolder;
    // The factory copy: entry "EKeySetting.dt" of the resource pack. False when unavailable.
    std::function<bool(std::string* bytes)> factoryBytes;
    // Whether the device layout knows the type; devices without a layout get no section.
    std::function<bool(const std::string& devType)> hasLayout;
    // Writes a whole file so that a crash leaves the old or the new content (defaults to
    // WriteFileAtomic).
    std::function<bool(const std::string& path, const std::string& bytes)> writeFile;
    // One log line (defaults to the program log).
    std::function<void(const std::string& line)> log;
    // The wall clock that dates the backups (defaults to the system's).
    std::function<std::time_t()> clock;
};
