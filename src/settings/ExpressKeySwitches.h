// The six switches of the express key record's flag word, and the driver options that three of
// them drive: which command a stored word sends and the log line that goes with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ExpressKeySwitch {
    std::uint32_t bit;        // ekflag bit
    const char* settingsKey;  // member of the device section
    const char* control;      // the page's check option
    const char* text;         // language-table source text
};

// In the order the switches row shows them.
const std::vector<ExpressKeySwitch>& ExpressKeySwitches();
// The switch of a control name, or null.
const ExpressKeySwitch* FindExpressKeySwitch(const std::string& control);

struct DriverOptionCommand {
    int cmd;
    std::string logLine;  // "EnableOption(<option>,<value>)"
    bool operator==(const DriverOptionCommand&) const = default;
};

// The driver's wheel mode follows both the express key and the wheel switch: 26 when both are
// on, else 27.
DriverOptionCommand WheelCommand(std::uint32_t flags);
// 25 when multimedia is on, else 24 (the log carries the masked flag, 16 or 0).
DriverOptionCommand MultimediaCommand(std::uint32_t flags);
// 28 when the touch screen is on, else 29 (64 or 0).
DriverOptionCommand TouchMonitorCommand(std::uint32_t flags);

// What storing `flags` after a change of the switch `bit` sends the driver. `mkey0Type` is the
// MKeyType of the stored first multi-function key (0 when there is none): only a wheel there
// makes the express key and wheel switches send the wheel command.
std::vector<DriverOptionCommand> SwitchCommands(std::uint32_t bit, std::uint32_t flags,
                                                std::int32_t mkey0Type);

// The model facts the connect-time sync depends on.
struct SwitchSyncModel {
    bool wheel = false;         // the device's first multi-function key is a wheel (kind 4)
    bool multimedia = false;    // the capability table marks multimedia keys
    bool touchMonitor = false;  // the capability table marks a touch screen
};
// What the driver is told when a device becomes current or its profile changes, so that it
// holds the stored switches whether or not the page was ever shown: the wheel option for a
// wheel, then the multimedia option, or else the touch screen option (never both).
std::vector<DriverOptionCommand> SyncCommands(std::uint32_t flags, const SwitchSyncModel& model);

// Tablet keyboards (types beginning "VELTRA_K" or "ORVEX_K") have their own page, without
// switches; the driver hears no switch for them.
bool IsKeyboardDeviceType(const std::string& devType);
