// Fetches the update manifest with two HTTP clients in turn. A first client that failed
// slowly is not tried again for the rest of the process, so later checks do not wait on it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "update/IHttpFetch.h"

class CLogFile;

namespace update {

class UpdateFetcher {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A failure of the first client that took longer than this disables it.
    static constexpr std::chrono::seconds kSlowFailure{5};

    UpdateFetcher(
        std::unique_ptr<IHttpFetch> first, std::unique_ptr<IHttpFetch> second,
        Clock clock = [] { return std::chrono::steady_clock::now(); });

    // The two libcurl clients.
    static std::unique_ptr<UpdateFetcher> MakeDefault(Clock clock = [] {
        return std::chrono::steady_clock::now();
    });

    // The body from the first client that succeeds; empty, with the failures logged, when
    // neither does (*timedOut then tells whether a time-out ended the last attempt). Safe to
    // call from one thread at a time.
    std::string Fetch(const std::string& url, CLogFile& log, bool* timedOut = nullptr);

    bool FirstClientDisabled() const { return m_firstDisabled.load(); }

private:
    std::unique_ptr<IHttpFetch> m_first;
    std::unique_ptr<IHttpFetch> m_second;
    Clock m_clock;
    std::atomic<bool> m_firstDisabled{false};
};

}  // namespace update
