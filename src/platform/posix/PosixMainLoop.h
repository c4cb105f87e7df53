// A main loop for programs without a user interface (the peer simulators): Run() serves
// posted functions and timers on the calling thread until Quit().
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/IMainLoop.h"

namespace platform::posix {

class PosixMainLoop : public IMainLoop {
public:
    PosixMainLoop();

    void Post(std::function<void()> fn) override;
    std::uint32_t StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                             TimerCallback callback) override;
    void StopTimer(std::uint32_t id) override;
    std::uint64_t NowMs() const override;

    void Run();
    // Safe from any thread; Run returns after the function in hand.
    void Quit();

private:
    struct Timer {
        std::uint32_t interval = 0;
        std::uint64_t due = 0;
        TimerCallback callback;
    };

    const std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_quit = false;
    std::uint32_t m_nextTimerId = 1;
    std::map<std::uint32_t, Timer> m_timers;
};

}  // namespace platform::posix
