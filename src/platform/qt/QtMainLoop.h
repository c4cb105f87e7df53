// The main loop on Qt's event loop: posted functions are queued calls, timers are QTimers.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/IMainLoop.h"

namespace platform {

class QtMainLoop : public IMainLoop {
public:
    QtMainLoop();
    ~QtMainLoop() override;
    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    void Post(std::function<void()> fn) override;
    std::uint32_t StartTimer(std::uint32_t id, std::uint32_t intervalMs,
                             TimerCallback callback) override;
    void StopTimer(std::uint32_t id) override;
    std::uint64_t NowMs() const override;

private:
    // Queued calls land on this object, which lives on the thread that created the loop.
    std::unique_ptr<QObject> m_context;
    QElapsedTimer m_clock;
    std::uint32_t m_nextId = 1;
    std::map<std::uint32_t, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace platform
