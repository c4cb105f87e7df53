// What the companion link needs from the message endpoints: every endpoint marked with a
// property, and a copy-data send to one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ICompanionEndpoints {
public:
    virtual ~ICompanionEndpoints() = default;

    // Every live endpoint whose property `name` equals `value`, in the order to send to.
    virtual std::vector<std::int64_t> FindAll(const std::string& name, std::int64_t value) = 0;

    // A copy-data message (wParam 0) carrying exactly `bytes`; waits for the receiver.
    // False when the endpoint is gone or does not take it.
    virtual bool SendCopyData(std::int64_t endpoint, std::uint64_t dwData,
                              const std::string& bytes) = 0;
};
