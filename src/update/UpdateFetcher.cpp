/*
 * Tries the first HTTP client and then the second, timing the first one's failure with the
 * injected clock so that a slow failure switches it off for later calls. Only the second client's
 * failure sets the time-out flag.
 */
#include "update/UpdateFetcher.h"

#include "app/CLogFile.h"
#include "update/CurlHttpClients.h"

namespace update {

UpdateFetcher::UpdateFetcher(std::unique_ptr<IHttpFetch> first, std::unique_ptr<IHttpFetch> second,
                             Clock clock)
    : m_first(std::move(first)), m_second(std::move(second)), m_clock(std::move(clock)) {}

std::unique_ptr<UpdateFetcher> UpdateFetcher::MakeDefault(Clock clock) {
    return std::make_unique<UpdateFetcher>(MakePrimaryHttpClient(), MakeFallbackHttpClient(),
                                           std::move(clock));
}

std::string UpdateFetcher::Fetch(const std::string& url, CLogFile& log, bool* timedOut) {
    if (timedOut != nullptr) {
        *timedOut = false;
    }
    std::string firstStatus;
    if (!m_firstDisabled.load()) {
        const auto started = m_clock();
        HttpFetchResult first = m_first->Get(url);
        if (first.ok) {
            return std::move(first.body);
        }
        // duration_cast truncates, so a failure of 5.9 s counts as 5 and keeps the first client in
        // use. Success is never timed.
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(m_clock() - started);
        if (took > kSlowFailure) {
            m_firstDisabled.store(true);
        }
        firstStatus = first.status;
    }
    HttpFetchResult second = m_second->Get(url);
    if (second.ok) {
        return std::move(second.body);
    }
    // The first client's status is logged only when both clients fail, and only if the first one
    // was tried.
    if (!firstStatus.empty()) {
        log.Write(firstStatus);
    }
    log.Write(second.status);
    if (timedOut != nullptr) {
        *timedOut = second.timedOut;
    }
    return {};
}

}  // namespace update
