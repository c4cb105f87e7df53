// One endpoint this process owns: a listening socket served by its own receiver thread. The
// receiver reads whole frames, releases each sender at once and hands the message to the
// owner's main loop, so a slow owner never holds up a peer and a bad peer never reaches it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/posix/PosixEndpoints.h"

namespace platform::posix {

class PosixEndpoint : public IEndpoint {
public:
    struct Setup {
        EndpointHandle handle = 0;
        std::string socketPath;
        std::string propsPath;
        EndpointProperties properties;
        EndpointLimits limits;
        LogSink log;
    };

    // Listens, then publishes the properties. Null (with a log line) on failure.
    static std::unique_ptr<PosixEndpoint> Open(Setup setup, IMainLoop& loop,
                                               EndpointReceiver receiver);

    ~PosixEndpoint() override;
    PosixEndpoint(const PosixEndpoint&) = delete;
    PosixEndpoint& operator=(const PosixEndpoint&) = delete;

    EndpointHandle Handle() const override { return m_setup.handle; }

private:
    struct Delivery;
    struct Peer;

    PosixEndpoint(Setup setup, IMainLoop& loop, EndpointReceiver receiver);
    void Run();
    void Accept(std::vector<Peer>& peers);
    // Adds the descriptor to the receiver's wait set.
    bool Watch(int fd);
    // Reads what is there; false when the connection is to be closed.
    bool ReadFrom(Peer& peer);
    void Log(const std::string& line) const;

    Setup m_setup;
    IMainLoop& m_loop;
    std::shared_ptr<Delivery> m_delivery;
    int m_listen = -1;
    int m_wake = -1;   // eventfd that ends the receiver thread
    int m_epoll = -1;  // the receiver's wait set: m_wake, m_listen and every peer
    std::thread m_thread;
};

}  // namespace platform::posix
