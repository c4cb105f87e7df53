// A main loop driven by hand: tests run posted functions and advance time explicitly,
// so timers and hub deliveries are deterministic and nothing sleeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/IMainLoop.h"

namespace platform {

class ManualMainLoop : public IMainLoop {
public:
    void Post(std::function<void()> fn) override;
    std::uint32_t StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                             TimerCallback callback) override;
    void StopTimer(std::uint32_t id) override;
    std::uint64_t NowMs() const override;

    // Runs posted functions until none is left (including those they post). Returns how many ran.
    std::size_t RunPending();

    // Moves the clock forward by ms, firing every timer that falls due in time order and
    // running what is posted after each one.
    void Advance(std::uint64_t ms);

    // For work on other threads: runs posted functions until pred() holds or the real-time
    // deadline passes. Returns pred()'s last value.
    bool RunUntil(const std::function<bool()>& pred,
                  std::chrono::milliseconds deadline = std::chrono::seconds(10));

    bool IsTimerRunning(std::uint32_t id) const;
    std::size_t RunningTimerCount() const { return m_timers.size(); }

private:
    struct Timer {
        std::uint32_t interval = 0;
        std::uint64_t due = 0;
        TimerCallback callback;
    };

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;

    std::uint64_t m_now = 0;
    std::uint32_t m_nextTimerId = 1;
    std::map<std::uint32_t, Timer> m_timers;
};

}  // namespace platform
