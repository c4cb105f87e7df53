// Asks the driver what it has connected, the way the settings program does: registration
// (command 2) on an endpoint of its own, answered by the device list (257), then a description
// request (command 3) per device, answered by 258.
//
// Registering makes this tool the driver's client until the settings program registers again
// (it does so every 2 seconds), so the probe runs only when the user asks for a report.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "driver/DriverFindings.h"
#include "platform/IEndpoints.h"

class DriverProbe {
public:
    using Done = std::function<void(const DriverFindings&)>;
    // The longest the probe waits for the driver to take one message. A driver that runs
    // takes it at once; one that is stopped is given up on soon, not after the transport's
    // full wait.
    static constexpr std::chrono::milliseconds kTakeWait{2000};

    // Everything given by reference outlives this object.
    DriverProbe(platform::IEndpoints& endpoints, platform::IMainLoop& loop, std::string brandName);
    ~DriverProbe();

    // Starts a probe (loop thread). `done` runs on the loop once, when every listed device is
    // described or `patience` has passed, whichever comes first. False when a probe is running.
    bool Start(Done done, std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    bool Running() const { return static_cast<bool>(m_done); }
    // When the probe ends, tell the driver it is gone (command 21), so that it stops sending
    // to it. The diagnosis tool leaves that to the settings program's next registration.
    void SayGoodbyeWhenDone() { m_goodbye = true; }
    // What has come in so far (loop thread).
    const DriverFindings& Progress() const { return m_findings; }

private:
    void OnMessage(const platform::EndpointMessage& message);
    bool SendCommand(int cmd, const std::string& uuid);
    void Finish();
    bool AllDescribed() const;

    platform::IEndpoints& m_endpoints;
    platform::IMainLoop& m_loop;
    std::string m_brandName;
    Done m_done;
    DriverFindings m_findings;
    bool m_listed = false;
    bool m_goodbye = false;
    platform::EndpointHandle m_driver = 0;
    std::uint32_t m_timer = 0;
    std::unique_ptr<platform::IEndpoint> m_endpoint;
    // Cleared on destruction, so that messages posted to the loop after it do nothing.
    std::shared_ptr<DriverProbe*> m_alive;
};
