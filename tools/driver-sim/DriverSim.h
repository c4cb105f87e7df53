// The driver simulator: marks its endpoint as the driver's, answers the settings program's
// commands 2, 3 and 17 with notifications 257, 258 and 261, records everything it receives,
// and takes control requests (plug, unplug, notify, flood, raw, tap, quit) from tests and
// users. While a calibration runs (command 6 until command 7) a tap sends one raw pen point to
// the window that command 6 named, as a pen touching the screen would.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>

#include "SimPeer.h"

class DriverSim : public SimPeer {
public:
    DriverSim(platform::IEndpoints& endpoints, Say say, std::string recordPath);

    // The devices known and plugged in: all of them with `plugAll`, else the first of type
    // `pluggedType` (the first device when none has that type). False (with a line said) when
    // `catalogue` is no array.
    bool LoadCatalogue(const Json::Value& catalogue, bool plugAll,
                       const std::string& pluggedType = {});
    // The decoded start-up argument of the settings program.
    void TakeStartupArgument(const std::string& argument);

private:
    void OnCommand(const platform::EndpointMessage& message) override;
    bool OnOwnControl(const std::string& op, const Json::Value& request) override;
    void SendDeviceList();
    bool Notify(int cmd, const Json::Value& param);
    // {"op":"flood","cmd":N,"count":C[,"param":{..}]}: C notifications as fast as they go.
    void Flood(const Json::Value& request);
    // {"op":"tap","x":X,"y":Y}: one raw pen point to the calibration window.
    void Tap(const Json::Value& request);

    static constexpr std::int64_t kMaxFlood = 10'000'000;

    std::map<std::string, Json::Value> m_catalogue;  // UUID → description
    std::map<std::string, Json::Value> m_plugged;
    platform::EndpointHandle m_calibrationWnd = 0;  // 0: no calibration runs
};
