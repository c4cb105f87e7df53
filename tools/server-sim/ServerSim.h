// The companion server simulator: takes the settings program's companion commands (advice
// messages, client window, feedback), records each, and on a control request sends the
// advertisement list to the client window it was told about.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

#include "SimPeer.h"

class ServerSim : public SimPeer {
public:
    // The property value the companion server's endpoint is marked with.
    static constexpr std::int64_t kWndPropValue = 19810815;
    // dwData of what the server sends to the settings program.
    static constexpr std::uint64_t kServerCopyDataMagic = 20200227;
    static constexpr std::int64_t kAdListCmd = 6245;

    ServerSim(platform::IEndpoints& endpoints, Say say, std::string recordPath);

    // The decoded start-up argument of the settings program; false when it is not
    // "Json=...JsonEnd" around a JSON object.
    bool TakeStartupArgument(const std::string& argument);

    // The advertisement list sent when a control request names none.
    static Json::Value DefaultAdList(const std::string& dataPath);

private:
    void OnCommand(const platform::EndpointMessage& message) override;
    bool OnOwnControl(const std::string& op, const Json::Value& request) override;

    std::string m_dataPath;
};
