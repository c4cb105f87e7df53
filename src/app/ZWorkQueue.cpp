/*
 * Runs one worker thread that takes posted items from a deque in order and passes each to the
 * handler's OnWorkItem. Post adds an item and raises a count under the signal lock; Run waits for
 * that count or the stop flag, takes the front item and records it as current while it is handled,
 * which IsQueuedOrRunning reads. Start must come before Post, because Post drops items while no
 * thread runs. Stop, also called by the destructor, joins the thread and empties the queue.
 */
#include "app/ZWorkQueue.h"

#include <algorithm>
#include <system_error>

ZWorkQueue::ZWorkQueue(CPackHandle* handler) : m_handler(handler) {}

ZWorkQueue::~ZWorkQueue() { Stop(); }

bool ZWorkQueue::Start(int* error) {
    std::lock_guard threadLock(m_threadLock);
    if (m_thread.joinable()) {
        return true;
    }
    {
        std::lock_guard lock(m_signalLock);
        // Each run begins with no stop raised and no items counted.
        m_stop = false;
        m_count = 0;
    }
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
        if (error != nullptr) {
            *error = e.code().value();
        }
        return false;
    }
    return true;
}

bool ZWorkQueue::IsRunning() const {
    std::lock_guard threadLock(m_threadLock);
    return m_thread.joinable();
}

bool ZWorkQueue::Post(const ZWorkItem& item) {
    if (!IsRunning()) {
        return false;
    }
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back(item);
    }
    {
        std::lock_guard lock(m_signalLock);
        // At kMaxQueued the count stops rising, so an item past that limit stays in the deque but
        // adds no extra wake-up for the worker.
        if (m_count < kMaxQueued) {
            ++m_count;
        }
    }
    m_signal.notify_one();
    return true;
}

bool ZWorkQueue::IsQueuedOrRunning(const ZWorkItem& item) const {
    {
        std::lock_guard lock(m_queueLock);
        if (std::find(m_queue.begin(), m_queue.end(), item) != m_queue.end()) {
            return true;
        }
    }
    std::lock_guard lock(m_currentLock);
    return m_current.has_value() && *m_current == item;
}

void ZWorkQueue::Stop() {
    {
        std::lock_guard threadLock(m_threadLock);
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_signalLock);
                m_stop = true;
            }
            m_signal.notify_all();
            // Joins while still holding m_threadLock, so Start and IsRunning wait until the worker
            // has ended; the item in hand is finished first.
            m_thread.join();
            std::lock_guard lock(m_signalLock);
            m_stop = false;
            m_count = 0;
        }
    }
    std::lock_guard lock(m_queueLock);
    m_queue.clear();
}

bool ZWorkQueue::StopRequested() const {
    std::lock_guard lock(m_signalLock);
    return m_stop;
}

void ZWorkQueue::Run() {
    for (;;) {
        {
            std::unique_lock lock(m_signalLock);
            // The stop flag is checked before the count, so a stop wins over any items still
            // counted.
            m_signal.wait(lock, [this] { return m_stop || m_count > 0; });
            if (m_stop) {
                return;
            }
            --m_count;
        }
        std::optional<ZWorkItem> item;
        {
            std::lock_guard lock(m_queueLock);
            if (!m_queue.empty()) {
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        if (!item) {
            continue;
        }
        {
            std::lock_guard lock(m_currentLock);
            m_current = *item;
        }
        m_handler->OnWorkItem(*item);
        std::lock_guard lock(m_currentLock);
        m_current.reset();
    }
}
