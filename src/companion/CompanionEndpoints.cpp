/*
 * Forwards the companion link's lookups and copy-data sends to the shared message endpoints,
 * keeping no state of its own.
 */
#include "companion/CompanionEndpoints.h"

#include "platform/IEndpoints.h"

std::vector<std::int64_t> CompanionEndpoints::FindAll(const std::string& name, std::int64_t value) {
    return m_endpoints.FindAll(name, value);
}

bool CompanionEndpoints::SendCopyData(std::int64_t endpoint, std::uint64_t dwData,
                                      const std::string& bytes) {
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.wParam = 0;
    message.dwData = dwData;
    message.data = bytes;
    // True when Send yields a value at all, whatever that value holds.
    return m_endpoints.Send(endpoint, message).has_value();
}
