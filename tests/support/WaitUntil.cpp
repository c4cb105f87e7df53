/*
 * Busy-polls a condition against a steady clock until it holds or time runs out.
 */
#include "support/WaitUntil.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            // One last check here, so a condition that turned true just at the deadline still
            // counts.
            return condition();
        }
        std::this_thread::yield();
    }
    return true;
}
