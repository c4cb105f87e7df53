// The process around a peer simulator: SIGINT and SIGTERM are kept for a thread that waits for
// them, the single-instance lock is taken, and the peer's endpoint is served on a main loop
// until a "quit" request or one of those signals ends it.
#pragma once

#include <signal.h>

#include <memory>
#include <string>

#include "SimPeer.h"
#include "SimSay.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixMainLoop.h"
#include "platform/posix/PosixNamedMutexes.h"

class SimHost {
public:
    // Blocks SIGINT and SIGTERM for this thread and those started after it: make the host
    // before any other thread starts.
    explicit SimHost(SimSay say);
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // Takes the lock `lock`, then makes the endpoints and the main loop. False, with `busy`
    // said, when another process holds the lock.
    bool Start(const std::string& lock, const std::string& busy);

    // The value of an environment variable; empty when it is not set.
    static std::string Env(const char* name);

    // After a successful Start.
    platform::posix::PosixEndpoints& Endpoints() { return *m_endpoints; }

    // Opens the endpoint with `marks` for `peer` and runs the loop; the peer's "quit" ends it.
    // Says `openFailed` and gives 1 when the endpoint cannot be opened; else says
    // "ready as window <handle>" + `readyMarked` + " in <folder>" and, after the loop,
    // "stopped", and gives 0.
    int Serve(SimPeer& peer, const platform::EndpointProperties& marks,
              const std::string& openFailed, const std::string& readyMarked);

private:
    SimSay m_say;
    sigset_t m_signals;
    platform::posix::PosixNamedMutexes m_mutexes;
    std::unique_ptr<platform::IHeldLock> m_lock;
    std::unique_ptr<platform::posix::PosixEndpoints> m_endpoints;
    std::unique_ptr<platform::posix::PosixMainLoop> m_loop;
};
