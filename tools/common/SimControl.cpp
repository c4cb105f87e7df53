/*
 * Finds the running simulator's endpoint by its name = value mark, then sends the request as one
 * kSimControlMessage, saying a message and returning 1 if either step fails.
 */
#include "SimControl.h"

#include "SimPeer.h"
#include "platform/posix/PosixEndpoints.h"

int SendSimControl(const SimSay& say, const std::string& name, std::int64_t value,
                   const std::string& request, const std::string& notRunning,
                   const std::string& notTaken) {
    platform::posix::PosixEndpoints endpoints(say);
    const platform::EndpointHandle peer = endpoints.Find(name, value);
    // A handle of 0 means no endpoint carries the mark.
    if (peer == 0) {
        say(notRunning);
        return 1;
    }
    platform::EndpointMessage message;
    message.message = kSimControlMessage;
    message.data = request;
    if (!endpoints.Send(peer, message)) {
        say(notTaken);
        return 1;
    }
    return 0;
}
