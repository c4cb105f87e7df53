// Endpoints as Unix-domain sockets in the private IPC folder: endpoint H listens on
// "<folder>/<H>.sock" and publishes its properties in "<folder>/<H>.props". Only peers of the
// same user, or of user 0 (a driver may run as root), are served.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/IEndpoints.h"

namespace platform::posix {

using LogSink = std::function<void(const std::string&)>;

struct EndpointLimits {
    std::chrono::milliseconds sendCap = IEndpoints::kSendCap;
    // A peer that stops in the middle of a frame, or connects and never completes one, is
    // cut off after this long.
    std::chrono::milliseconds stall{5000};
    // A connection with no message for this long is closed; its sender simply reconnects.
    std::chrono::milliseconds idle{60000};
    // Larger frames are dropped with a log line, unread: the largest message of the driver or
    // the companion (a device description) is a few kilobytes.
    std::uint32_t maxData = 1024u * 1024u;
    // Open connections in all, and from any one process: a process that holds many cannot
    // shut the others (the driver, the command line) out.
    std::size_t maxConnections = 256;
    std::size_t maxConnectionsPerProcess = 16;
    // Received messages, and their bytes, the owner's main loop may have waiting; past either
    // the endpoint reads no more until half of them are handled.
    std::size_t maxQueued = 4096;
    std::size_t maxQueuedBytes = 4u * 1024u * 1024u;
};

class PosixEndpoints : public IEndpoints {
public:
    // folder: the IPC folder; empty chooses and checks it (PrepareIpcFolder). A refused
    // folder is logged and every operation then fails.
    explicit PosixEndpoints(LogSink log, std::string folder = {}, EndpointLimits limits = {});
    ~PosixEndpoints() override;
    PosixEndpoints(const PosixEndpoints&) = delete;
    PosixEndpoints& operator=(const PosixEndpoints&) = delete;

    std::unique_ptr<IEndpoint> Create(const EndpointProperties& properties, IMainLoop& loop,
                                      EndpointReceiver receiver) override;
    EndpointHandle Find(const std::string& name, std::int64_t value) override;
    std::vector<EndpointHandle> FindAll(const std::string& name, std::int64_t value) override;
    std::optional<std::int64_t> Send(EndpointHandle to, const EndpointMessage& message) override;
    std::optional<std::int64_t> SendWithin(EndpointHandle to, const EndpointMessage& message,
                                           std::chrono::milliseconds cap) override;
    void Abandon(EndpointHandle to) override;
    bool Post(EndpointHandle to, const EndpointMessage& message) override;

    const std::string& Folder() const { return m_folder; }
    std::string SocketPath(EndpointHandle handle) const;
    std::string PropsPath(EndpointHandle handle) const;

private:
    struct Connection;
    // The live endpoints marked name = value in handle order; with `firstOnly` the first that
    // answers, else the first that lives. An entry whose socket is held by a process other
    // than the one its handle names is never taken.
    std::vector<EndpointHandle> Scan(const std::string& name, std::int64_t value, bool firstOnly);
    std::optional<std::int64_t> Deliver(EndpointHandle to, const EndpointMessage& message,
                                        bool posted, std::chrono::milliseconds cap);
    std::shared_ptr<Connection> ConnectionTo(EndpointHandle to);
    void Forget(EndpointHandle to, const std::shared_ptr<Connection>& connection);
    void Log(const std::string& line) const;
    void ReportUnreadableProperties(EndpointHandle handle, const std::string& why);

    LogSink m_log;
    std::string m_folder;
    EndpointLimits m_limits;

    std::mutex m_unreadableLock;
    std::set<EndpointHandle> m_unreadable;  // property files already reported as unreadable
    std::mutex m_connectionsLock;
    // One kept connection per peer, so that messages to a peer stay in order and a round
    // trip costs no new connection.
    std::map<EndpointHandle, std::shared_ptr<Connection>> m_connections;
    std::set<EndpointHandle> m_abandoned;
};

// Connects to a listening socket without blocking longer than `timeout`; -1 with errno set on
// failure. Checks that the listener belongs to this user or to user 0.
int ConnectEndpointSocket(const std::string& path, std::chrono::milliseconds timeout,
                          std::string* error);

// True when the peer of a connected socket is this user or user 0.
bool PeerIsTrusted(int fd, std::string* who);

// The process at the other end of a connected socket (for a connecting side: the process that
// listens); 0 when unknown, as for a process in another process namespace.
pid_t PeerProcess(int fd);

}  // namespace platform::posix
