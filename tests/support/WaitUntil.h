// Waiting on work in other processes or threads without a main loop to run.
#pragma once

#include <chrono>
#include <functional>

// Polls `condition` until it holds or `deadline` passes, yielding between polls; the deadline
// only bounds a failure. Returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(30));
