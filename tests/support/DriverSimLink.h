// The settings side of the link to the real driver simulator, set up as the program sets it
// up: the client endpoint whose messages go to the installed driver link, the simulator behind
// the driver's endpoint, and the record of what the simulator received.
#pragma once

#include <memory>
#include <string>

#include "platform/IEndpoints.h"
#include "platform/ManualMainLoop.h"
#include "support/PeerProgram.h"
#include "support/RecordFile.h"

class DriverSimLink {
public:
    DriverSimLink(platform::IEndpoints& endpoints, platform::ManualMainLoop& loop,
                  const std::string& recordPath);
    DriverSimLink(const DriverSimLink&) = delete;
    DriverSimLink& operator=(const DriverSimLink&) = delete;

    // Opens the client endpoint and hands it to the installed link.
    void OpenClient();

    // Starts the link's work: the first tick starts the simulator, and once it has marked its
    // endpoint the clock moves on to the next tick, which registers.
    void StartSimulator();

    // With a link installed: stops its work and asks the simulator to quit. Then kills what is
    // left of the simulators started and closes the client endpoint.
    void Shutdown();

    PeerProgram peer;
    RecordFile record;
    std::unique_ptr<platform::IEndpoint> client;

private:
    platform::IEndpoints& m_endpoints;
    platform::ManualMainLoop& m_loop;
};
