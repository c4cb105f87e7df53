// One way of fetching a document by HTTP GET. The update check tries two in turn.
#pragma once

#include <string>

namespace update {

struct HttpFetchResult {
    bool ok = false;
    std::string body;    // UTF-8; empty on failure
    std::string status;  // "Success", or what went wrong, for the log
    bool timedOut = false;  // the failure was a time-out
};

class IHttpFetch {
public:
    virtual ~IHttpFetch() = default;
    virtual HttpFetchResult Get(const std::string& url) = 0;
};

}  // namespace update
