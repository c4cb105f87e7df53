// A ZVirtualDevice on a manual main loop with fake services, its hub messages recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/CmdMsgHub.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"

class DriverTest : public ::testing::Test {
protected:
    static constexpr platform::EndpointHandle kClient = 7001;
    static constexpr platform::EndpointHandle kDriver = 9001;

    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    FakeEndpoints endpoints;
    FakeProcesses processes;
    FakeDefaults defaults;
    FakeTablet tablet;
    HubRecorder recorder;
    std::unique_ptr<DriverLinkScope> link;

    void SetUp() override {
        hub.Hub().SetHubWindow(&loop);
        DriverLinkConfig config;
        config.programFolder = "/opt/veltra";
        config.dataFolder = "/home/u/.config/Veltra/data";
        config.brandName = "Veltra";
        config.customerCode.append("VT001");
        link = std::make_unique<DriverLinkScope>(
            DriverLinkServices{loop, endpoints, processes, defaults, tablet}, config);
        DriverSetClientWnd(kClient);
        defaults.known = {"VELTRA_T430", "VELTRA_P16"};
    }

    ZVirtualDevice& device() { return link->Device(); }

    // One connect tick that finds the driver, then a clean record (of what was sent and of
    // the hub, which heard that the driver runs).
    void Connect() {
        endpoints.SetDriver(kDriver);
        device().ConnectDriver();
        endpoints.Clear();
        loop.RunPending();
        recorder.messages.clear();
    }

    // A notification as the driver sends it: styled text and its NUL.
    void Notify(int cmd, const Json::Value& param) {
        Json::Value message;
        message["cmd"] = cmd;
        message["param"] = param;
        CopyDataStruct copy{DRV_COPYDATA_MAGIC, message.toStyledString()};
        copy.data.push_back('\0');
        ASSERT_TRUE(DriverIsDriverMessage(copy));
        DriverOnCopyData(kDriver, copy);
        loop.RunPending();
    }

    static Json::Value Description(const std::string& uuid, const std::string& type) {
        Json::Value d;
        d["UUID"] = uuid;
        d["sDevType"] = type;
        d["maxX"] = 32767;
        d["maxY"] = 20000;
        d["maxP"] = 8191;
        return d;
    }

    static Json::Value List(const std::vector<std::pair<std::string, std::string>>& devices) {
        Json::Value param;
        param["devs"] = Json::Value(Json::arrayValue);
        for (const auto& [uuid, type] : devices) {
            Json::Value entry;
            entry["UUID"] = uuid;
            entry["sDevType"] = type;
            param["devs"].append(entry);
        }
        return param;
    }
};
