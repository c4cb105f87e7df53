/*
 * Runs posted functions and repeating timers on the thread that calls Run, under one mutex with a
 * condition variable that Post and Quit signal. Posted functions always go before due timers, and
 * each callback runs with the mutex released so it may Post, start or stop timers, or Quit. Times
 * are milliseconds on the steady clock since construction.
 */
#include "platform/posix/PosixMainLoop.h"

#include <utility>

namespace platform::posix {

PosixMainLoop::PosixMainLoop() : m_start(std::chrono::steady_clock::now()) {}

void PosixMainLoop::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    m_wake.notify_one();
}

std::uint32_t PosixMainLoop::StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                                        TimerCallback callback) {
    std::lock_guard lock(m_mutex);
    // A zero or unknown id gets a fresh one; a known id is rearmed in place with its new interval
    // and callback.
    if (id == 0 || !m_timers.contains(id)) {
        id = m_nextTimerId++;
    }
    Timer& timer = m_timers[id];
    // A zero interval becomes 1 ms so the timer is never due again in the millisecond it fired.
    timer.interval = intervalMs == 0 ? 1 : intervalMs;
    timer.due = NowMs() + timer.interval;
    timer.callback = std::move(callback);
    return id;
}

void PosixMainLoop::StopTimer(std::uint32_t id) {
    std::lock_guard lock(m_mutex);
    m_timers.erase(id);
}

std::uint64_t PosixMainLoop::NowMs() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - m_start)
                                          .count());
}

void PosixMainLoop::Quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
}

void PosixMainLoop::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_queue.empty()) {
            std::function<void()> fn = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            fn();
            lock.lock();
            continue;
        }
        const std::uint64_t now = NowMs();
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (next == m_timers.end() || it->second.due < next->second.due) {
                next = it;
            }
        }
        if (next != m_timers.end() && next->second.due <= now) {
            // Rearmed from now, not from the old due time, so late ticks are not caught up:
            // interval 100, due 1000, served at 1250, next due 1350.
            next->second.due = now + next->second.interval;
            const std::uint32_t id = next->first;
            // Copied before unlocking so that StopTimer or StartTimer from inside the callback
            // cannot destroy the function while it runs.
            TimerCallback callback = next->second.callback;
            lock.unlock();
            callback(id, now);
            lock.lock();
            continue;
        }
        // Without timers only Post or Quit wakes the loop; a spurious or early wake just goes
        // round again.
        if (next == m_timers.end()) {
            m_wake.wait(lock);
        } else {
            m_wake.wait_for(lock, std::chrono::milliseconds(next->second.due - now));
        }
    }
    // Cleared so Run may be called again; a Quit made while Run is not running makes the next Run
    // return at once.
    m_quit = false;
}

}  // namespace platform::posix
