// One repeating main-loop timer of an ITimer owner. Starting a running slot restarts it
// with the new interval under the same id.
#pragma once

#include <cstdint>

#include "app/ITimer.h"
#include "platform/IMainLoop.h"

class TimerSlot {
public:
    TimerSlot(platform::IMainLoop& loop, ITimer* owner);
    ~TimerSlot();
    TimerSlot(const TimerSlot&) = delete;
    TimerSlot& operator=(const TimerSlot&) = delete;

    void Start(std::uint32_t intervalMs);
    void Stop();

    std::uint32_t Id() const { return m_id; }
    std::uint32_t Interval() const { return m_interval; }
    bool IsRunning() const { return m_id != 0; }

private:
    platform::IMainLoop& m_loop;
    ITimer* m_owner;
    std::uint32_t m_id = 0;
    std::uint32_t m_interval = 0;
};
