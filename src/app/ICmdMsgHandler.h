// A receiver of hub messages. It is registered with the hub for exactly its lifetime and
// sees every message, after the handlers registered before it; it acts on the names it knows
// and ignores the rest.
#pragma once

#include <json/value.h>
#include <string>

class CmdMsgHub;

class ICmdMsgHandler {
public:
    ICmdMsgHandler();
    virtual ~ICmdMsgHandler();
    ICmdMsgHandler(const ICmdMsgHandler&) = delete;
    ICmdMsgHandler& operator=(const ICmdMsgHandler&) = delete;

    virtual void OnCmdMsg(const std::string& name, const Json::Value& payload) = 0;

private:
    CmdMsgHub* m_hub;
};
