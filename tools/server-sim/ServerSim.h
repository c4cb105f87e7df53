// The companion server simulator: takes the settings program's companion commands (advice
// messages, client window, feedback), records each, and on a control request sends the
// advertisement list to the client window it was told about.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/IEndpoints.h"

// The message number of a control request; its data is one JSON object with an "op".
constexpr std::uint32_t kServerSimControlMessage = 0x8001;

class ServerSim {
public:
    using Say = std::function<void(const std::string&)>;

    // The property value the companion server's endpoint is marked with.
    static constexpr std::int64_t kWndPropValue = 19810815;
    // dwData of what the server sends to the settings program.
    static constexpr std::uint64_t kServerCopyDataMagic = 20200227;
    static constexpr std::int64_t kAdListCmd = 6245;

    ServerSim(platform::IEndpoints& endpoints, Say say, std::string recordPath);

    // The decoded start-up argument of the settings program; false when it is not
    // "Json=...JsonEnd" around a JSON object.
    bool TakeStartupArgument(const std::string& argument);
    void SetOwnHandle(platform::EndpointHandle handle) { m_self = handle; }
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    void OnMessage(const platform::EndpointMessage& message);

    platform::EndpointHandle Client() const { return m_client; }
    // The advertisement list sent when a control request names none.
    static Json::Value DefaultAdList(const std::string& dataPath);

private:
    void OnCommand(const platform::EndpointMessage& message);
    void OnControl(const std::string& text);
    bool SendToClient(std::uint64_t dwData, const std::string& data, const std::string& what);

    platform::IEndpoints& m_endpoints;
    Say m_say;
    std::string m_recordPath;
    std::function<void()> m_quit;
    platform::EndpointHandle m_self = 0;
    platform::EndpointHandle m_client = 0;
    std::string m_dataPath;
};
