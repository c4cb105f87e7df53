/*
 * Combines the driver's status text with a data-pack problem. A pack problem adds its own line
 * and, while the driver runs, removes the driver's line.
 */
#include "driver/NoDeviceStatus.h"

NoDeviceStatusText DescribeNoDevice(const DriverStatus& status, bool hasDevice,
                                    const DataPackProblem& pack) {
    NoDeviceStatusText text;
    text.driver = DescribeDriverStatus(status, hasDevice);
    if (pack.Empty()) {
        return text;
    }
    text.pack = {pack.source, " " + pack.file, false};
    if (status.state == DriverState::Running) {
        text.driver = {};
    }
    return text;
}
