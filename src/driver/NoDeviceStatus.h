// What the no-device page and the tray tip say: the driver's state, and what is wrong with
// the data pack when something is.
#pragma once

#include "driver/DriverStatus.h"
#include "settings/DataPackStatus.h"

struct NoDeviceStatusText {
    DriverStatusText driver;  // empty source: no line
    DriverStatusText pack;    // empty source: the pack is sound
};

// A problem of the data pack is always told. It replaces the driver's "running but reports no
// device", which it makes untrue: without the pack's tables a device the driver does report
// cannot be recognised.
NoDeviceStatusText DescribeNoDevice(const DriverStatus& status, bool hasDevice,
                                    const DataPackProblem& pack);
