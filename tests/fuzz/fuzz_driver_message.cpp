// libFuzzer target of a driver message: the "is it a driver message" test and the handling by
// the device model, whose device map already holds two described devices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/CmdMsgHub.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"

namespace {

// These are distinct handles for the client window and the driver. Notify sends as kDriver, the
// handle the fake endpoints are told belongs to the driver.
constexpr platform::EndpointHandle kClient = 7001;
constexpr platform::EndpointHandle kDriver = 9001;

// `param` is pasted into the JSON text as it is, so it must be JSON itself. The data ends with a
// NUL, as the driver writes it.
void Notify(int cmd, const std::string& param) {
    CopyDataStruct copy{DRV_COPYDATA_MAGIC,
                        R"({"cmd": )" + std::to_string(cmd) + R"(, "param": )" + param + "}"};
    copy.data.push_back('\0');
    DriverOnCopyData(kDriver, copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    hub.Hub().SetHubWindow(&loop);
    FakeEndpoints endpoints;
    FakeProcesses processes;
    FakeDefaults defaults;
    defaults.known = {"VELTRA_T430", "VELTRA_P16"};
    FakeTablet tablet;
    DriverLinkConfig config;
    config.programFolder = fuzz::ScratchFolder();
    config.dataFolder = fuzz::ScratchFolder();
    config.brandName = "Veltra";
    config.customerCode.append("VT001");
    DriverLinkScope link(DriverLinkServices{loop, endpoints, processes, defaults, tablet}, config);
    DriverSetClientWnd(kClient);
    endpoints.SetDriver(kDriver);
    link.Device().ConnectDriver();

    // The list names both UUIDs first and a description follows for each, so both devices are
    // known and described before the fuzzed message.
    Notify(MSG_DRV_DevList,
           R"({"devs": [{"UUID": "A-1", "sDevType": "VELTRA_T430"},
                        {"UUID": "B-2", "sDevType": "VELTRA_P16"}]})");
    Notify(MSG_DRV_DevInfo, R"({"UUID": "A-1", "sDevType": "VELTRA_T430", "maxX": 20320,
        "maxY": 12700, "maxP": 8191, "hbtnNum": 4, "MKeyCfg": [], "bPassive": true})");
    Notify(MSG_DRV_DevInfo, R"({"UUID": "B-2", "sDevType": "VELTRA_P16", "maxX": 68580,
        "maxY": 38700, "maxP": 16383, "hbtnNum": 14, "MKeyCfg": [{"MKeyType": 4}],
        "bMultimedia": true, "Multimedia": {"KeyCount": 1, "Key0": {"KeyCode": 5,
        "FuncType": 2}}})");
    // This runs the work the setup queued, so the fuzzed message starts from a settled state.
    loop.RunPending();

    // As the endpoint hands it over, and once more as the driver writes it (with its NUL).
    CopyDataStruct copy{DRV_COPYDATA_MAGIC, fuzz::Text(data, size)};
    // Pass 0 offers the bytes as given, and pass 1 offers them with the NUL appended at the end of
    // pass 0. For example, input "{}" is tried as 2 bytes, then as 3.
    for (int pass = 0; pass < 2; ++pass) {
        if (DriverIsDriverMessage(copy)) {
            DriverOnCopyData(kDriver, copy);
        }
        loop.RunPending();
        copy.data.push_back('\0');
    }
    ZDevInfo info;
    // B-2 is looked up by name, then every UUID now listed, which may differ from the two set up
    // if the input changed the map.
    DriverFindDevice("B-2", &info);
    std::vector<std::string> uuids;
    GetDeviceUUIDs(&uuids);
    for (const std::string& uuid : uuids) DriverFindDevice(uuid, &info);
    return 0;
}
