// What the peer simulators have in common: the message dispatch (control request, command,
// anything else), the record of received messages and of the start-up argument, the control
// requests "raw" and "quit", and sending to the settings program's window.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/IEndpoints.h"

// The message number of a control request; its data is one JSON object with an "op".
constexpr std::uint32_t kSimControlMessage = 0x8001;

class SimPeer {
public:
    using Say = std::function<void(const std::string&)>;
    // How a peer reads JSON text (start-up argument, control requests).
    using Parse = bool (*)(const std::string& text, Json::Value* value);

    virtual ~SimPeer() = default;
    SimPeer(const SimPeer&) = delete;
    SimPeer& operator=(const SimPeer&) = delete;

    void SetOwnHandle(platform::EndpointHandle handle) { m_self = handle; }
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    void OnMessage(const platform::EndpointMessage& message);

    platform::EndpointHandle Client() const { return m_client; }

protected:
    // `noClient` begins the line said when there is nobody to send to ("<noClient>; <what> not
    // sent").
    SimPeer(platform::IEndpoints& endpoints, Say say, std::string recordPath, Parse parse,
            std::string noClient);

    // A copy-data message from the settings program.
    virtual void OnCommand(const platform::EndpointMessage& message) = 0;
    // A control request of the peer's own; false when `op` is none of them.
    virtual bool OnOwnControl(const std::string& op, const Json::Value& request) = 0;

    void Tell(const std::string& line) const { m_say(line); }
    void SetClient(platform::EndpointHandle client) { m_client = client; }

    // The JSON object in a "Json=...JsonEnd" start-up argument; false when there is none.
    bool ReadStartupArgument(const std::string& argument, Json::Value* startup) const;
    // The record line {"start", "argument"} of the start-up argument.
    void RecordStartup(const Json::Value& startup, const std::string& argument) const;
    // A line {"<what>": value} of the peer's own in the record (it has no "cmd").
    void RecordEvent(const std::string& what, const Json::Value& value) const;
    // The record line of a received message (`json`: its parsed payload, or null).
    void Record(const platform::EndpointMessage& message, const Json::Value* json) const;

    bool SendToClient(std::uint64_t dwData, const std::string& data, const std::string& what);
    // The same without a line said per message, for floods.
    bool SendQuietly(std::uint64_t dwData, const std::string& data);
    // The same to any window of the settings program (the calibration window, for one).
    bool SendTo(platform::EndpointHandle to, std::uint64_t dwData, const std::string& data,
                const std::string& what);

private:
    void OnControl(const std::string& text);
    bool Deliver(platform::EndpointHandle to, std::uint64_t dwData, const std::string& data);

    platform::IEndpoints& m_endpoints;
    Say m_say;
    std::string m_recordPath;
    Parse m_parse;
    std::string m_noClient;
    std::function<void()> m_quit;
    platform::EndpointHandle m_self = 0;
    platform::EndpointHandle m_client = 0;
};
