// The companion link's transport over the message endpoints. It keeps no state of its own, so
// the main thread (server commands) and ZUser's worker (diagnosis) may use it at once; the
// endpoints serialise what goes to one peer.
#pragma once

#include "companion/ICompanionEndpoints.h"

namespace platform {
class IEndpoints;
}

class CompanionEndpoints : public ICompanionEndpoints {
public:
    // `endpoints` outlives this object and is safe to use from several threads.
    explicit CompanionEndpoints(platform::IEndpoints& endpoints) : m_endpoints(endpoints) {}

    std::vector<std::int64_t> FindAll(const std::string& name, std::int64_t value) override;
    // A copy-data message with wParam 0, `dwData` as given and cbData = the byte count of
    // `bytes` (the companion channel sends no terminating NUL).
    bool SendCopyData(std::int64_t endpoint, std::uint64_t dwData,
                      const std::string& bytes) override;

private:
    platform::IEndpoints& m_endpoints;
};
