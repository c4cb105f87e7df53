// The owner of timers on the main loop.
#pragma once

#include <cstdint>

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void OnTimer(std::uint32_t timerId, std::uint64_t timeMs) = 0;
};
