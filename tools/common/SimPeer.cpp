/*
 * Implements what every peer simulator shares. OnMessage sorts each incoming message three ways: a
 * control request is handled here, a copy-data command goes to the subclass's OnCommand, and
 * anything else is only said. Control requests are parsed with the injected Parse function, and
 * the subclass's OnOwnControl sees each op first, so it can take over "raw", "ping" or "quit".
 * Every send passes through Deliver, which puts the peer's own handle in wParam. The client handle
 * that the subclass sets decides whether SendToClient has anyone to send to.
 */
#include "SimPeer.h"

#include <algorithm>

#include "SimRecord.h"
#include "app/SysUtils.h"

SimPeer::SimPeer(platform::IEndpoints& endpoints, Say say, std::string recordPath, Parse parse,
                 std::string noClient)
    : m_endpoints(endpoints),
      m_say(std::move(say)),
      m_recordPath(std::move(recordPath)),
      m_parse(parse),
      m_noClient(std::move(noClient)) {}

void SimPeer::OnMessage(const platform::EndpointMessage& message) {
    // The data of a control request is JSON text and is passed on as a string; copy-data messages
    // go whole to the subclass.
    if (message.message == kSimControlMessage) {
        OnControl(message.data);
    } else if (message.message == platform::kCopyDataMessage) {
        OnCommand(message);
    } else {
        m_say("ignored message number " + std::to_string(message.message));
    }
}

bool SimPeer::ReadStartupArgument(const std::string& argument, Json::Value* startup) const {
    std::string json;
    // Fails when the argument holds no wrapped JSON, when that JSON does not parse, or when it
    // parses to something other than an object; in the last case `startup` is already filled.
    return UnwrapStartupArgument(argument, &json) && m_parse(json, startup) && startup->isObject();
}

void SimPeer::RecordStartup(const Json::Value& startup, const std::string& argument) const {
    Json::Value line;
    line["start"] = startup;
    line["argument"] = argument;
    // Unlike Record, a failed write is not said here.
    AppendRecordLine(m_recordPath, line);
}

void SimPeer::RecordEvent(const std::string& what, const Json::Value& value) const {
    Json::Value line;
    line[what] = value;
    AppendRecordLine(m_recordPath, line);
}

void SimPeer::Record(const platform::EndpointMessage& message, const Json::Value* json) const {
    // Only a real write failure is said: an empty record path counts as success and says nothing.
    if (!AppendRecordLine(m_recordPath, RecordLine(message, json))) {
        m_say("cannot write the record file " + m_recordPath);
    }
}

namespace {

// Raw messages are bad input on purpose, up to far past what the receiver takes.
constexpr std::size_t kMaxRawBytes = 64u * 1024u * 1024u;

}  // namespace

void SimPeer::OnControl(const std::string& text) {
    Json::Value request;
    if (!m_parse(text, &request) || !request.isObject() || !request["op"].isString()) {
        m_say("ignored a control request that is not {\"op\": ...}");
        return;
    }
    const std::string op = request["op"].asString();
    // The subclass is asked first, so an op it claims never reaches the shared handling below.
    if (OnOwnControl(op, request)) {
        return;
    }
    if (op == "raw") {
        const std::uint64_t dwData =
            request["dwData"].isIntegral() ? request["dwData"].asUInt64() : 0;
        std::string data = request["text"].isString() ? request["text"].asString() : "";
        // "size" pads the text with blanks (a JSON text stays JSON) and "count" repeats the
        // send: floods of large messages without a control request of that size.
        if (request["size"].isUInt() && request["size"].asUInt() > data.size()) {
            // Example: text "{}" with size 100 becomes 2 bytes followed by 98 blanks. A size above
            // 64 MiB is cut to 64 MiB, and a size not above the text length leaves the text as it
            // is.
            data.resize(std::min<std::size_t>(request["size"].asUInt(), kMaxRawBytes), ' ');
        }
        const unsigned count =
            request["count"].isUInt() ? std::min(request["count"].asUInt(), 10000u) : 1u;
        for (unsigned i = 0; i < count; ++i) {
            SendToClient(dwData, data,
                         "a raw message of " + std::to_string(data.size()) + " bytes");
        }
    } else if (op == "ping") {
        // Says nothing: scripts use it to wait until the simulator takes requests.
    } else if (op == "quit") {
        m_say("asked to quit");
        // Without SetQuit the request is only said and the loop keeps running.
        if (m_quit) {
            m_quit();
        }
    } else {
        m_say("unknown control request \"" + op + "\"");
    }
}

bool SimPeer::SendQuietly(std::uint64_t dwData, const std::string& data) {
    // False, with nothing said, while there is no client.
    return m_client != 0 && Deliver(m_client, dwData, data);
}

bool SimPeer::Deliver(platform::EndpointHandle to, std::uint64_t dwData, const std::string& data) {
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    // The receiver sees the sender's handle in wParam; it stays 0 until SetOwnHandle is called.
    message.wParam = m_self;
    message.dwData = dwData;
    message.data = data;
    // A send counts as taken only when Send returns a value.
    return m_endpoints.Send(to, message).has_value();
}

bool SimPeer::SendTo(platform::EndpointHandle to, std::uint64_t dwData, const std::string& data,
                     const std::string& what) {
    if (!Deliver(to, dwData, data)) {
        m_say("the settings program (window " + std::to_string(to) + ") did not take " + what);
        return false;
    }
    m_say("sent " + what);
    return true;
}

bool SimPeer::SendToClient(std::uint64_t dwData, const std::string& data, const std::string& what) {
    if (m_client == 0) {
        m_say(m_noClient + "; " + what + " not sent");
        return false;
    }
    if (!SendQuietly(dwData, data)) {
        m_say("the settings program (window " + std::to_string(m_client) + ") did not take " +
              what);
        return false;
    }
    m_say("sent " + what);
    return true;
}
