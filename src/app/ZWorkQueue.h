// A worker thread that hands queued items, first in first out, to its owner. Slow work
// (finding or starting peers, network checks) runs here, off the user-interface thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "app/CPackHandle.h"
#include "app/ZWorkItem.h"

class ZWorkQueue {
public:
    // The most items that may wait unhandled; further posts are kept but not counted.
    static constexpr int kMaxQueued = 10000;

    explicit ZWorkQueue(CPackHandle* handler);
    ~ZWorkQueue();
    ZWorkQueue(const ZWorkQueue&) = delete;
    ZWorkQueue& operator=(const ZWorkQueue&) = delete;

    // Starts the worker thread if none runs. False (with the system error in *error) when the
    // thread cannot be created.
    bool Start(int* error = nullptr);
    bool IsRunning() const;

    // Queues the item; false, and the item is lost, when no worker thread runs.
    bool Post(const ZWorkItem& item);

    // True when an equal item waits in the queue or is being handled.
    bool IsQueuedOrRunning(const ZWorkItem& item) const;

    // Ends the worker after the item in hand and drops what is still queued.
    void Stop();
    // True from the moment Stop raises the stop flag until the worker has ended.
    bool StopRequested() const;

private:
    void Run();

    CPackHandle* m_handler;

    // The stop event and the counting semaphore; the worker wakes on either, stop first.
    mutable std::mutex m_signalLock;
    std::condition_variable m_signal;
    bool m_stop = false;
    int m_count = 0;

    mutable std::recursive_mutex m_queueLock;
    std::deque<ZWorkItem> m_queue;

    mutable std::recursive_mutex m_currentLock;
    std::optional<ZWorkItem> m_current;  // empty while idle

    mutable std::mutex m_threadLock;
    std::thread m_thread;
};
