/*
 * Implements recording fakes for the driver tests. FakeEndpoints keeps each sent or posted
 * message, finds the driver only under one name and value, and can hold sends or withhold replies.
 * FakeProcesses records each start attempt and can fail it. HubRecorder summarises what the hub
 * delivered. Endpoint and process members that touch stored state take the object's mutex, since
 * sends can come from another thread.
 */
#include "driver/DriverFakes.h"

#include <json/reader.h>

#include <sstream>

Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    // Parse errors are discarded; callers get whatever value the parser left in value.
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

Json::Value SentMessage::Json() const {
    // Cuts at the first NUL; with none, find gives npos and substr keeps the whole text.
    return ParseJson(message.data.substr(0, message.data.find('\0')));
}

platform::EndpointHandle FakeEndpoints::Find(const std::string& name, std::int64_t value) {
    std::lock_guard lock(m_lock);
    // Only this name and value find the driver; 0 means not found, which FindAll turns into an
    // empty list.
    return name == "TabletDriverAppWnd" && value == 1981 ? m_driver : 0;
}

std::optional<std::int64_t> FakeEndpoints::Send(platform::EndpointHandle to,
                                                const platform::EndpointMessage& message) {
    // Uses the default cap, so every recorded send notes the wait it was allowed.
    return SendWithin(to, message, kSendCap);
}

std::optional<std::int64_t> FakeEndpoints::SendWithin(platform::EndpointHandle to,
                                                      const platform::EndpointMessage& message,
                                                      std::chrono::milliseconds cap) {
    const SentMessage sent{to, message, cap};
    // The hook is copied under the lock and called outside it, so a hook that blocks, as in the
    // gate test, does not stall Sent or SetDriver on other threads.
    std::function<void(const SentMessage&)> hook;
    {
        std::lock_guard lock(m_lock);
        hook = m_hook;
    }
    if (hook) {
        hook(sent);
    }
    std::lock_guard lock(m_lock);
    // A send is recorded only after its hook returns, so a held send appears in Sent once
    // released. It then returns reply 0, or nullopt when answers are off.
    m_sent.push_back(sent);
    return m_answers ? std::optional<std::int64_t>(0) : std::nullopt;
}

void FakeEndpoints::SetAnswers(bool answers) {
    std::lock_guard lock(m_lock);
    m_answers = answers;
}

void FakeEndpoints::Abandon(platform::EndpointHandle to) {
    std::lock_guard lock(m_lock);
    m_abandoned.push_back(to);
}

void FakeEndpoints::SetSendHook(std::function<void(const SentMessage&)> hook) {
    std::lock_guard lock(m_lock);
    m_hook = std::move(hook);
}

std::vector<platform::EndpointHandle> FakeEndpoints::Abandoned() {
    std::lock_guard lock(m_lock);
    return m_abandoned;
}

bool FakeEndpoints::Post(platform::EndpointHandle to, const platform::EndpointMessage& message) {
    std::lock_guard lock(m_lock);
    SentMessage sent{to, message};
    // The posted flag tells posted messages apart from sends in tests.
    sent.message.posted = true;
    m_sent.push_back(sent);
    return true;
}

void FakeEndpoints::SetDriver(platform::EndpointHandle handle) {
    std::lock_guard lock(m_lock);
    m_driver = handle;
}

std::vector<SentMessage> FakeEndpoints::Sent() {
    std::lock_guard lock(m_lock);
    return m_sent;
}

std::vector<int> FakeEndpoints::SentCmds() {
    std::vector<int> cmds;
    // Sent() copies the list under the lock once; Cmd then parses each payload.
    for (const SentMessage& sent : Sent()) {
        cmds.push_back(sent.Cmd());
    }
    return cmds;
}

void FakeEndpoints::Clear() {
    std::lock_guard lock(m_lock);
    m_sent.clear();
}

bool FakeProcesses::Start(const std::string& path, const std::vector<std::string>& args,
                          int* error) {
    std::lock_guard lock(m_lock);
    // The attempt is recorded before any failure, so failed starts appear in StartedPrograms too.
    m_started.push_back({path, args});
    if (m_startError != 0) {
        // The error is written only when the caller passed somewhere to put it.
        if (error != nullptr) {
            *error = m_startError;
        }
        return false;
    }
    return true;
}

void FakeProcesses::SetStartError(int error) {
    std::lock_guard lock(m_lock);
    m_startError = error;
}

std::vector<FakeProcesses::Started> FakeProcesses::StartedPrograms() {
    std::lock_guard lock(m_lock);
    return m_started;
}

std::vector<std::string> HubRecorder::Names() const {
    std::vector<std::string> names;
    for (const auto& message : messages) {
        names.push_back(message.first);
    }
    return names;
}

int HubRecorder::Count(const std::string& name) const {
    int count = 0;
    for (const auto& message : messages) {
        count += message.first == name ? 1 : 0;
    }
    return count;
}
