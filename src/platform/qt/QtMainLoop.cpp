#include "platform/qt/QtMainLoop.h"

#include <QMetaObject>

namespace platform {

QtMainLoop::QtMainLoop() : m_context(std::make_unique<QObject>()) { m_clock.start(); }

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::Post(std::function<void()> fn) {
    // Queued invocations on one receiver run in the order they were posted.
    QMetaObject::invokeMethod(m_context.get(), std::move(fn), Qt::QueuedConnection);
}

std::uint32_t QtMainLoop::StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                                     TimerCallback callback) {
    auto it = m_timers.find(id);
    if (id == 0 || it == m_timers.end()) {
        id = m_nextId++;
        it = m_timers.emplace(id, std::make_unique<QTimer>()).first;
    }
    QTimer* timer = it->second.get();
    QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, id, callback = std::move(callback)] { callback(id, NowMs()); });
    timer->start(static_cast<int>(intervalMs));
    return id;
}

void QtMainLoop::StopTimer(std::uint32_t id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) {
        return;
    }
    it->second->stop();
    // A timer may stop itself from its own callback: let Qt delete it once that returns.
    it->second.release()->deleteLater();
    m_timers.erase(it);
}

std::uint64_t QtMainLoop::NowMs() const { return static_cast<std::uint64_t>(m_clock.elapsed()); }

}  // namespace platform
