// One endpoint this process owns: a listening socket served by its own receiver thread. The
// receiver reads whole frames, releases each sender at once and hands the message to the
// owner's main loop, so a slow owner never holds up a peer and a bad peer never reaches it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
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
    // A refused connection, logged; a process that keeps knocking is not to fill the log, so
    // past kRefusalLines in a minute they are only counted, and the next line logged says
    // how many were left out.
    void LogRefusal(const std::string& line);

    Setup m_setup;
    IMainLoop& m_loop;
    std::shared_ptr<Delivery> m_delivery;
    int m_listen = -1;
    int m_wake = -1;   // eventfd that ends the receiver thread
    int m_epoll = -1;  // the receiver's wait set: m_wake, m_listen and every peer
    std::thread m_thread;
    // Refusals, on the receiver thread only.
    static constexpr int kRefusalLines = 10;
    std::chrono::steady_clock::time_point m_refusalMinute{};
    int m_refusalLines = 0;
    std::uint64_t m_refusalsUnlogged = 0;
};

}  // namespace platform::posix
