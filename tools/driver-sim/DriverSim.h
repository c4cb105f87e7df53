// The driver simulator: marks its endpoint as the driver's, answers the settings program's
// commands 2, 3 and 17 with notifications 257, 258 and 261, records everything it receives,
// and takes control requests (plug, unplug, notify, raw, quit) from tests and users.
#pragma once

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/IEndpoints.h"

// The message number of a control request; its data is one JSON object with an "op".
constexpr std::uint32_t kSimControlMessage = 0x8001;

class DriverSim {
public:
    using Say = std::function<void(const std::string&)>;

    DriverSim(platform::IEndpoints& endpoints, Say say, std::string recordPath);

    // The devices known and plugged in: all of them with `plugAll`, else the first of type
    // `pluggedType` (the first device when none has that type). False (with a line said) when
    // `catalogue` is no array.
    bool LoadCatalogue(const Json::Value& catalogue, bool plugAll,
                       const std::string& pluggedType = {});
    // The decoded start-up argument of the settings program.
    void TakeStartupArgument(const std::string& argument);
    void SetOwnHandle(platform::EndpointHandle handle) { m_self = handle; }
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    void OnMessage(const platform::EndpointMessage& message);

private:
    void OnCommand(const platform::EndpointMessage& message);
    void OnControl(const std::string& text);
    void Record(const platform::EndpointMessage& message, const Json::Value* json);
    void SendDeviceList();
    bool Notify(int cmd, const Json::Value& param);
    bool SendToClient(std::uint64_t dwData, const std::string& data, const std::string& what);

    platform::IEndpoints& m_endpoints;
    Say m_say;
    std::string m_recordPath;
    std::function<void()> m_quit;
    platform::EndpointHandle m_self = 0;
    platform::EndpointHandle m_client = 0;
    std::map<std::string, Json::Value> m_catalogue;  // UUID → description
    std::map<std::string, Json::Value> m_plugged;
};
