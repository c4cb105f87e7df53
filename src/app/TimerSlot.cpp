/*
 * Start passes the current id back to restart that timer; the callback captures this, so Stop in
 * the destructor keeps it from outliving the slot.
 */
#include "app/TimerSlot.h"

TimerSlot::TimerSlot(platform::IMainLoop& loop, ITimer* owner) : m_loop(loop), m_owner(owner) {}

TimerSlot::~TimerSlot() { Stop(); }

void TimerSlot::Start(std::uint32_t intervalMs) {
    m_interval = intervalMs;
    m_id = m_loop.StartTimer(m_id, intervalMs, [this](std::uint32_t id, std::uint64_t now) {
        if (m_owner != nullptr) {
            m_owner->OnTimer(id, now);
        }
    });
}

void TimerSlot::Stop() {
    if (m_id != 0) {
        m_loop.StopTimer(m_id);
        m_id = 0;
    }
}
