// The numbers the driver and the settings program agree on: the copy-data mark, the window
// property that marks the driver, and every command and notification.
#pragma once

#include <cstdint>

// dwData of every message in both directions.
constexpr std::uint64_t DRV_COPYDATA_MAGIC = 20200707;  // 0x01343D03

// The driver's endpoint carries this property with this value.
constexpr const char* kDriverWndProperty = "TabletDriverAppWnd";
constexpr std::int64_t kDriverWndMark = 1981;

// The driver program in the program folder.
constexpr const char* kDriverProgram = "TabletDriver";

// Commands, program → driver.
enum DriverCommand : std::int32_t {
    CMD_DRV_Register = 2,
    CMD_DRV_QueryDevInfo = 3,
    CMD_DRV_ReloadConfig = 4,
    CMD_DRV_DisplayChanged = 5,
    CMD_DRV_CalibrateBegin = 6,
    CMD_DRV_CalibrateEnd = 7,
    CMD_DRV_SelectDevice = 8,
    CMD_DRV_QueryPower = 17,
    CMD_DRV_Unregister = 21,
    CMD_DRV_AdminRestart = 22,
    CMD_DRV_SwitchDevice = 23,
    CMD_DRV_MultimediaOff = 24,
    CMD_DRV_MultimediaOn = 25,
    CMD_DRV_WindowsWheelOn = 26,
    CMD_DRV_WindowsWheelOff = 27,
    CMD_DRV_TouchMonitorOn = 28,
    CMD_DRV_TouchMonitorOff = 29,
};

// Notifications, driver → program.
enum DriverNotification : std::int32_t {
    MSG_DRV_MonitorChanged = 256,
    MSG_DRV_DevList = 257,
    MSG_DRV_DevInfo = 258,
    MSG_DRV_AdminState = 259,
    MSG_DRV_Reserved = 260,
    MSG_DRV_Power = 261,
    MSG_DRV_MuxKeyDown = 263,
    MSG_DRV_ShowEKeys = 264,
    MSG_DRV_ShowCfgWnd = 265,
    MSG_DRV_TouchHKeyUp = 267,
};
