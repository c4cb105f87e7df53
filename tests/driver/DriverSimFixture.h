// The driver link against the real simulator over real endpoints in a private folder: what the
// integration tests of the link share. Each test installs the link itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/CmdMsgHub.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "support/DriverSimLink.h"
#include "support/LogCollector.h"
#include "support/SandboxFolder.h"

class DriverSimFixture : public ::testing::Test {
protected:
    SandboxFolder dir;
    LogCollector log;
    platform::posix::PosixEndpoints endpoints{
        log.Sink(),
        {},
        {.sendCap = std::chrono::milliseconds(1000), .stall = std::chrono::milliseconds(300)}};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    FakeDefaults defaults;
    FakeTablet tablet;
    HubRecorder recorder;
    std::unique_ptr<DriverLinkScope> link;
};
