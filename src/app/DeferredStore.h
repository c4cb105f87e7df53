// Holds back the store of a value that the user changes in quick steps (a slider drag, arrow
// keys held down): every store saves the settings document and tells the driver, so the value
// is stored once when the gesture ends, or after a quiet time where nothing marks an end (keys,
// the wheel), and not at all when it ends where it started.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/IMainLoop.h"

template <typename T>
class DeferredStore {
public:
    using StoreFn = std::function<void(const T&)>;

    DeferredStore(platform::IMainLoop& loop, std::uint32_t quietMs, StoreFn store)
        : m_loop(loop), m_quietMs(quietMs), m_store(std::move(store)) {}
    // A change still waiting is stored: nothing the user set is dropped when the page goes.
    ~DeferredStore() { Flush(); }
    DeferredStore(const DeferredStore&) = delete;
    DeferredStore& operator=(const DeferredStore&) = delete;

    // The value as the document holds it now (a reload); a change still waiting is dropped,
    // since the document has moved on.
    void Load(const T& stored) {
        StopTimer();
        m_stored = stored;
        m_pending.reset();
    }

    // A gesture starts (the pointer pressed on the control): changes wait for Release.
    void Hold() {
        m_held = true;
        StopTimer();
    }

    // The gesture ends: the last value is stored when it differs from the stored one.
    void Release() {
        m_held = false;
        Flush();
    }

    // A new value. Outside a gesture it is stored once no other change came for the quiet time.
    void Change(const T& value) {
        m_pending = value;
        if (m_held) {
            return;
        }
        m_timer = m_loop.StartTimer(m_timer, m_quietMs,
                                    [this](std::uint32_t, std::uint64_t) { Flush(); });
    }

    // Stores a waiting change now (the page is hidden, the window closes).
    void Flush() {
        StopTimer();
        if (!m_pending) {
            return;
        }
        T value = std::move(*m_pending);
        m_pending.reset();
        if (m_stored && *m_stored == value) {
            return;
        }
        m_stored = value;
        if (m_store) {
            m_store(value);
        }
    }

    bool Pending() const { return m_pending.has_value(); }
    bool Held() const { return m_held; }

private:
    void StopTimer() {
        if (m_timer != 0) {
            m_loop.StopTimer(m_timer);
            m_timer = 0;
        }
    }

    platform::IMainLoop& m_loop;
    std::uint32_t m_quietMs;
    StoreFn m_store;
    std::optional<T> m_stored;
    std::optional<T> m_pending;
    std::uint32_t m_timer = 0;
    bool m_held = false;
};
