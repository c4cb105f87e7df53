// Another program of ours in its own process (a simulator or a tool), reached through the
// endpoint it marks: the test finds it, sends it control requests, asks it to quit, and kills
// whatever of it is left at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/IEndpoints.h"
#include "platform/ManualMainLoop.h"

class PeerProgram {
public:
    // The message number of the simulators' control requests; the data is one JSON object
    // with an "op".
    static constexpr std::uint32_t kControlMessage = 0x8001;

    PeerProgram(platform::IEndpoints& endpoints, std::string property, std::int64_t mark);
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // The first live endpoint marked `property` = `mark`, 0 when none. Remembers the process
    // behind every such endpoint.
    platform::EndpointHandle Handle();

    // Sends a control request to Handle(); false when nothing took it.
    bool Control(const std::string& request);

    // When the program runs: asks it to quit and runs the loop until its endpoint is gone,
    // for five seconds at most.
    void Quit(platform::ManualMainLoop& loop);

    // SIGKILL to every remembered process that is still a running child of this one.
    void KillLeftovers() const;

    const std::vector<pid_t>& Seen() const { return m_seen; }

    // Endpoint handles carry the process id of their owner.
    static pid_t PidOf(platform::EndpointHandle handle);

private:
    platform::IEndpoints& m_endpoints;
    std::string m_property;
    std::int64_t m_mark;
    std::vector<pid_t> m_seen;
};
