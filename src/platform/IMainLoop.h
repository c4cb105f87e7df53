// The main loop of the user-interface thread: posted functions and repeating timers.
// The app runs it on Qt; tests drive a ManualMainLoop by hand.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TimerCallback = std::function<void(std::uint32_t timerId, std::uint64_t nowMs)>;

class IMainLoop {
public:
    virtual ~IMainLoop() = default;

    // Runs fn on the loop's thread after everything posted before it. Safe from any thread.
    virtual void Post(std::function<void()> fn) = 0;

    // Starts a repeating timer and returns its id (never 0). Given the id of a running timer,
    // restarts that timer with the new interval and callback. Loop thread only.
    virtual std::uint32_t StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                                     TimerCallback callback) = 0;

    // Stops the timer; an unknown id is ignored. Loop thread only.
    virtual void StopTimer(std::uint32_t id) = 0;

    // Milliseconds on the loop's monotonic clock.
    virtual std::uint64_t NowMs() const = 0;
};

}  // namespace platform
