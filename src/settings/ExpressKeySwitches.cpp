/*
 * Maps the six switch bits of the express key flag word to their settings members, page controls
 * and label texts, and turns a stored flag word into driver option commands. SwitchCommands
 * answers one toggled switch. SyncCommands rebuilds the whole set for a model when a device
 * connects. Both build every command through Option, so the command number and its log line always
 * come from the same call.
 */
#include "settings/ExpressKeySwitches.h"

#include "settings/SettingsPorts.h"
#include "settings/SettingsRecords.h"

namespace {

DriverOptionCommand Option(int cmd, const char* option, std::uint32_t value) {
    // For example, Option(25, "Multimedia", 16) logs "EnableOption(Multimedia,16)".
    return {cmd, std::string("EnableOption(") + option + "," + std::to_string(value) + ")"};
}

}  // namespace

const std::vector<ExpressKeySwitch>& ExpressKeySwitches() {
    // Built once on first use, so the returned reference and the entry pointers from
    // FindExpressKeySwitch stay valid for the life of the program.
    static const std::vector<ExpressKeySwitch> switches = {
        {ekflag::kHKey, "EnableHKey", "COptionUI_HardShortcutKey", "启用硬快捷键"},
        {ekflag::kSKey, "EnableSKey", "COptionUI_SoftShortcutKey", "启用软快捷键"},
        {ekflag::kMKey, "EnableMKey", "COptionUI_UsingComplexKey", "启用触摸"},
        {ekflag::kMultimedia, "EnableMultimedia", "COptionUI_Multimedia", "启用多媒体功能"},
        {ekflag::kHKeyTouch, "EnableHKeyTouch", "COptionUI_HKeyTouch", "启用触摸提示"},
        {ekflag::kTouchMonitor, "EnableTouchMonitor", "COptionUI_UsingTouchMonitor", "启用触摸"},
    };
    return switches;
}

const ExpressKeySwitch* FindExpressKeySwitch(const std::string& control) {
    // A linear search over the six entries. No two entries share a control name, so at most one
    // can match.
    for (const ExpressKeySwitch& entry : ExpressKeySwitches()) {
        if (control == entry.control) {
            return &entry;
        }
    }
    return nullptr;
}

DriverOptionCommand WheelCommand(std::uint32_t flags) {
    const std::uint32_t both = ekflag::kHKey | ekflag::kMKey;
    // Both bits must be set. Flags with only kHKey, or only kMKey, send the wheel-off command.
    const bool on = (flags & both) == both;
    return Option(on ? drvcmd::kWindowsWheelOn : drvcmd::kWindowsWheelOff, "WindowsWheel",
                  on ? 1 : 0);
}

DriverOptionCommand MultimediaCommand(std::uint32_t flags) {
    const std::uint32_t masked = flags & ekflag::kMultimedia;
    // The log carries the masked bit itself, not 1, so the value is either the flag's own bit or
    // 0.
    return Option(masked != 0 ? drvcmd::kMultimediaOn : drvcmd::kMultimediaOff, "Multimedia",
                  masked);
}

DriverOptionCommand TouchMonitorCommand(std::uint32_t flags) {
    const std::uint32_t masked = flags & ekflag::kTouchMonitor;
    return Option(masked != 0 ? drvcmd::kTouchMonitorOn : drvcmd::kTouchMonitorOff, "TouchMonitor",
                  masked);
}

std::vector<DriverOptionCommand> SwitchCommands(std::uint32_t bit, std::uint32_t flags,
                                                std::int32_t mkey0Type) {
    switch (bit) {
        case ekflag::kHKey:
        case ekflag::kMKey:
            // Toggling the express key or multi-function key switch reaches the driver only when
            // the first multi-function key is a wheel. Otherwise nothing is sent.
            if (mkey0Type == 4) {
                return {WheelCommand(flags)};
            }
            return {};
        case ekflag::kMultimedia:
            return {MultimediaCommand(flags)};
        case ekflag::kTouchMonitor:
            return {TouchMonitorCommand(flags)};
        // kSKey, kHKeyTouch and any unknown bit send nothing.
        default:
            return {};
    }
}

std::vector<DriverOptionCommand> SyncCommands(std::uint32_t flags, const SwitchSyncModel& model) {
    std::vector<DriverOptionCommand> commands;
    // The wheel command, when present, always comes first in the list.
    if (model.wheel) {
        commands.push_back(WheelCommand(flags));
    }
    // The driver takes the touch screen option only from a model without multimedia keys; on
    // one with both, the multimedia option alone is sent.
    if (model.multimedia) {
        commands.push_back(MultimediaCommand(flags));
    } else if (model.touchMonitor) {
        commands.push_back(TouchMonitorCommand(flags));
    }
    return commands;
}

bool IsKeyboardDeviceType(const std::string& devType) {
    // rfind from position 0 only tests the prefix, so a type that merely contains "VELTRA_K" later
    // in its name does not count.
    return devType.rfind("VELTRA_K", 0) == 0 || devType.rfind("ORVEX_K", 0) == 0;
}
