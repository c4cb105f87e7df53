/*
 * Finds a peer process through the endpoints marked with a property and mark, and remembers the
 * process id behind each one for KillLeftovers. Control and Quit both go through Handle, so every
 * send or wait also updates m_seen. Quit sends a quit request and runs the loop until no marked
 * endpoint remains or five seconds pass.
 */
#include "support/PeerProgram.h"

#include <signal.h>

#include <algorithm>
#include <utility>

#include "support/ProcessStat.h"

PeerProgram::PeerProgram(platform::IEndpoints& endpoints, std::string property, std::int64_t mark)
    : m_endpoints(endpoints), m_property(std::move(property)), m_mark(mark) {}

pid_t PeerProgram::PidOf(platform::EndpointHandle handle) {
    // The process id sits above the low 20 bits: the handle (1234 << 20) | 5 gives 1234.
    return static_cast<pid_t>(handle >> 20);
}

platform::EndpointHandle PeerProgram::Handle() {
    const std::vector<platform::EndpointHandle> found = m_endpoints.FindAll(m_property, m_mark);
    for (const platform::EndpointHandle handle : found) {
        const pid_t pid = PidOf(handle);
        if (std::find(m_seen.begin(), m_seen.end(), pid) == m_seen.end()) {
            m_seen.push_back(pid);
        }
    }
    // The first found is returned, in the order FindAll gives.
    return found.empty() ? 0 : found.front();
}

bool PeerProgram::Control(const std::string& request) {
    platform::EndpointMessage message;
    message.message = kControlMessage;
    message.data = request;
    return m_endpoints.Send(Handle(), message).has_value();
}

void PeerProgram::Quit(platform::ManualMainLoop& loop) {
    if (Handle() != 0) {
        Control(R"({"op": "quit"})");
        loop.RunUntil([&] { return Handle() == 0; }, std::chrono::seconds(5));
    }
}

void PeerProgram::KillLeftovers() const {
    for (const pid_t pid : m_seen) {
        // Only pids that ProcessStat::IsOurChild accepts are killed.
        if (ProcessStat::IsOurChild(pid)) {
            ::kill(pid, SIGKILL);
        }
    }
}
