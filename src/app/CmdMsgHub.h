// The process-wide message hub: named messages with a JSON payload, posted from any thread
// and delivered to every registered handler on the main loop in posting order.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/ProcessInstance.h"
#include "platform/IMainLoop.h"

class ICmdMsgHandler;

class CmdMsgHub {
public:
    CmdMsgHub();
    ~CmdMsgHub();
    CmdMsgHub(const CmdMsgHub&) = delete;
    CmdMsgHub& operator=(const CmdMsgHub&) = delete;

    // The hub in use. The app uses the built-in one; a ScopedInstance replaces it with a
    // fresh hub for its lifetime (tests, and code that must not share state).
    static CmdMsgHub& Instance();

    class ScopedInstance : public ProcessInstance<CmdMsgHub>::Scoped {
    public:
        ScopedInstance() : Scoped(std::make_unique<CmdMsgHub>()) {}
        CmdMsgHub& Hub() { return Get(); }
    };

    void Register(ICmdMsgHandler* handler);
    void Unregister(ICmdMsgHandler* handler);

    // The main loop that delivers posted messages (the main window's thread). The first call
    // wins; later calls change nothing and return false.
    bool SetHubWindow(platform::IMainLoop* loop);
    bool HasHubWindow() const;

    // Stores the message and posts its delivery; dropped while no hub window is set.
    void Post(const std::string& name, const Json::Value& payload);

    // Delivers at once on the calling thread: the name is trimmed, a blank name reaches nobody.
    void Send(const std::string& name, const Json::Value& payload);

    // Delivers the stored message with this id, if it is still pending.
    void DeliverPending(std::uint32_t id);

    std::size_t PendingCount() const;

private:
    struct Pending {
        std::string name;
        Json::Value payload;
    };
    // Shared with posted deliveries, so that one still queued after the hub is gone is a no-op.
    struct Core;
    std::shared_ptr<Core> m_core;
};

void PostCmdMsg(const std::string& name, const Json::Value& payload = Json::Value());
void SendCmdMsg(const std::string& name, const Json::Value& payload = Json::Value());
