// Message endpoints: the addresses other processes send to, found by a named property.
// An endpoint stands in for a window that takes WM_COPYDATA and posted messages: a sent
// message waits for the receiver's one-word reply, a posted one does not, and the owner sees
// incoming messages on its main loop in arrival order.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/IMainLoop.h"

namespace platform {

// A positive number unique per endpoint; 0 is no endpoint.
using EndpointHandle = std::int64_t;

// The message number of a copy-data message (the JSON channels to the peers).
constexpr std::uint32_t kCopyDataMessage = 0x004A;

struct EndpointMessage {
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint64_t dwData = 0;
    std::string data;     // the cbData bytes, exactly as sent
    bool posted = false;  // on receipt: the sender did not wait for a reply
};

using EndpointProperties = std::map<std::string, std::int64_t>;
using EndpointReceiver = std::function<void(const EndpointMessage&)>;

// An endpoint this process owns; destroying it withdraws it. Destroy it on its loop's thread.
class IEndpoint {
public:
    virtual ~IEndpoint() = default;
    virtual EndpointHandle Handle() const = 0;
};

class IEndpoints {
public:
    // The longest a send waits for its reply before giving up.
    static constexpr std::chrono::milliseconds kSendCap{5000};

    virtual ~IEndpoints() = default;

    // Opens an endpoint marked with these properties. The sender of every message is
    // released (a reply of 0) as soon as the message is in; then `receiver` runs on `loop`.
    // Null when the endpoint cannot be opened (the reason is logged).
    virtual std::unique_ptr<IEndpoint> Create(const EndpointProperties& properties, IMainLoop& loop,
                                              EndpointReceiver receiver) = 0;

    // The first live endpoint, in handle order, whose property `name` equals `value`; 0 if none.
    virtual EndpointHandle Find(const std::string& name, std::int64_t value) = 0;

    // Every live endpoint whose property `name` equals `value`, in handle order; empty if none.
    virtual std::vector<EndpointHandle> FindAll(const std::string& name, std::int64_t value) = 0;

    // Delivers the message and waits for the reply, at most kSendCap. Empty when the endpoint
    // is gone, refuses the message or does not reply in time.
    virtual std::optional<std::int64_t> Send(EndpointHandle to, const EndpointMessage& message) = 0;

    // Send with a shorter wait: at most `cap` (never more than kSendCap).
    virtual std::optional<std::int64_t> SendWithin(EndpointHandle to, const EndpointMessage& message,
                                                   std::chrono::milliseconds cap) {
        (void)cap;
        return Send(to, message);
    }

    // Gives up on a peer for good: a send to it that waits now returns at once, later ones
    // fail. For an exit that must not wait for a peer which stopped answering.
    virtual void Abandon(EndpointHandle to) { (void)to; }

    // Delivers the message without waiting for the receiver; false when it could not be handed
    // over.
    virtual bool Post(EndpointHandle to, const EndpointMessage& message) = 0;
};

}  // namespace platform
