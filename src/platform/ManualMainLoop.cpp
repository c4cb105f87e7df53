/*
 * Implements a test main loop whose clock moves only in Advance. Posted functions wait in a
 * mutex-guarded queue that RunPending drains. Timers live in an id-ordered map that only the
 * driving thread touches. Advance fires due timers in due order, draining the queue after each
 * one, and RunUntil lets posts from other threads wake the driving thread.
 */
#include "platform/ManualMainLoop.h"

#include <utility>

namespace platform {

void ManualMainLoop::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    m_posted.notify_all();
}

std::uint32_t ManualMainLoop::StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                                         TimerCallback callback) {
    // An id of 0, or one that is not running, gets a fresh number. A running id is restarted in
    // place, with its due time counted from now.
    if (id == 0 || !m_timers.contains(id)) {
        id = m_nextTimerId++;
    }
    Timer& timer = m_timers[id];
    // With an interval of 0, `due += interval` would leave the timer due at the same moment, and
    // Advance would never get past it, so 0 becomes 1 ms.
    timer.interval = intervalMs == 0 ? 1 : intervalMs;
    timer.due = m_now + timer.interval;
    timer.callback = std::move(callback);
    return id;
}

void ManualMainLoop::StopTimer(std::uint32_t id) { m_timers.erase(id); }

std::uint64_t ManualMainLoop::NowMs() const { return m_now; }

bool ManualMainLoop::IsTimerRunning(std::uint32_t id) const { return m_timers.contains(id); }

std::size_t ManualMainLoop::RunPending() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                return ran;
            }
            fn = std::move(m_queue.front());
            m_queue.pop_front();
        }
        fn();
        ++ran;
    }
}

void ManualMainLoop::Advance(std::uint64_t ms) {
    const std::uint64_t end = m_now + ms;
    RunPending();
    for (;;) {
        // The earliest due timer; ties go to the lower id, as timers started first fire first.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due)) {
                next = it;
            }
        }
        if (next == m_timers.end()) {
            break;
        }
        // Example: at m_now 0, a 10 ms timer advanced by 25 fires at 10 and 20. m_now then ends at
        // 25, with the timer due at 30.
        m_now = next->second.due;
        next->second.due += next->second.interval;
        // The callback may stop or restart its own timer: call a copy.
        const std::uint32_t id = next->first;
        TimerCallback callback = next->second.callback;
        callback(id, m_now);
        RunPending();
    }
    m_now = end;
}

bool ManualMainLoop::RunUntil(const std::function<bool()>& pred, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        RunPending();
        if (pred()) {
            return true;
        }
        std::unique_lock lock(m_mutex);
        if (m_queue.empty()) {
            // Woken by a post, or every few ms to re-check conditions set by other threads.
            m_posted.wait_for(lock, std::chrono::milliseconds(5));
        }
        // The deadline is checked after each wait. One last drain runs before the final pred(), so
        // work posted just in time still counts.
        if (std::chrono::steady_clock::now() >= until) {
            lock.unlock();
            RunPending();
            return pred();
        }
    }
}

}  // namespace platform
