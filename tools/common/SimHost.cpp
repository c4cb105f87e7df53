#include "SimHost.h"

#include <pthread.h>

#include <cstdlib>
#include <thread>

SimHost::SimHost(SimSay say) : m_say(std::move(say)) {
    // SIGINT and SIGTERM end the loop through a thread that waits for them.
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
}

SimHost::~SimHost() = default;

std::string SimHost::Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool SimHost::Start(const std::string& lock, const std::string& busy) {
    m_lock = m_mutexes.TryTake(lock);
    if (!m_lock) {
        m_say(busy);
        return false;
    }
    // A simulator sends bad input on purpose, messages larger than any receiver takes among it.
    platform::posix::EndpointLimits limits;
    limits.maxData = 64u * 1024u * 1024u;
    m_endpoints = std::make_unique<platform::posix::PosixEndpoints>(m_say, std::string(), limits);
    m_loop = std::make_unique<platform::posix::PosixMainLoop>();
    return true;
}

int SimHost::Serve(SimPeer& peer, const platform::EndpointProperties& marks,
                   const std::string& openFailed, const std::string& readyMarked) {
    platform::posix::PosixMainLoop& loop = *m_loop;
    peer.SetQuit([&loop] { loop.Quit(); });
    auto endpoint = m_endpoints->Create(
        marks, loop, [&peer](const platform::EndpointMessage& m) { peer.OnMessage(m); });
    if (!endpoint) {
        m_say(openFailed);
        return 1;
    }
    peer.SetOwnHandle(endpoint->Handle());
    m_say("ready as window " + std::to_string(endpoint->Handle()) + readyMarked + " in " +
          m_endpoints->Folder());

    std::thread signalWaiter([this, &loop] {
        int received = 0;
        sigwait(&m_signals, &received);
        if (received == SIGINT || received == SIGTERM) {
            loop.Quit();
        }
    });
    loop.Run();
    endpoint.reset();
    // Wake the signal thread if the loop ended by a request.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    m_say("stopped");
    return 0;
}
