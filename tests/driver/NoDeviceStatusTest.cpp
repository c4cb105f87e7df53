// What the no-device page and the tray tip say when the data pack is missing or damaged.
#include <gtest/gtest.h>

#include "driver/NoDeviceStatus.h"

namespace {

TEST(NoDeviceStatusTest, APackProblemIsAlwaysToldAndReplacesRunningWithoutDevices) {
    const DataPackProblem damaged{"数据包已损坏：", "/opt/t/data.rs (TabletCfg.dt)", "no entry"};
    struct Case {
        const char* what;
        DriverStatus status;
        bool hasDevice;
        DataPackProblem pack;
        const char* driverLine;
        const char* packLine;
        bool retry;
    };
    // A damaged pack always shows its line, with or without a device, and blanks the driver line
    // only when the driver is Running; retry follows the driver state alone.
    const Case cases[] = {
        {"sound pack, running", {DriverState::Running}, false, {}, "驱动程序正在运行，但未报告任何设备",
         "", false},
        {"running", {DriverState::Running}, false, damaged, "", "数据包已损坏：", false},
        {"running with a device", {DriverState::Running}, true, damaged, "", "数据包已损坏：",
         false},
        {"looking", {DriverState::Looking}, false, damaged, "正在查找驱动程序…", "数据包已损坏：",
         false},
        {"cannot start",
         {DriverState::StartFailed, StartFailure::Missing},
         false,
         damaged,
         "无法启动驱动程序：找不到驱动程序",
         "数据包已损坏：",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NoDeviceStatusText text = DescribeNoDevice(c.status, c.hasDevice, c.pack);
        EXPECT_EQ(text.driver.source, c.driverLine);
        EXPECT_EQ(text.driver.retry, c.retry);
        EXPECT_EQ(text.pack.source, c.packLine);
        // The pack detail is the file after a space, and empty for a sound pack.
        EXPECT_EQ(text.pack.detail, c.pack.Empty() ? "" : " " + c.pack.file);
    }
}

}  // namespace
