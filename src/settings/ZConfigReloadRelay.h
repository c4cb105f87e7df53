// Tells the driver to reload the settings file whenever the document changed for the
// current device ("UIConfigChanged") or an application profile was added ("AddOneNewApp").
// In the program ZVirtualDevice answers these two names itself; the relay serves a program
// part that runs the document without the driver link, and must never run beside a live
// ZVirtualDevice (the driver would reload twice per change).
#pragma once

#include <string>

#include "app/ICmdMsgHandler.h"
#include "settings/SettingsPorts.h"

// True (and command 4 sent) when `name` is one of the two messages.
bool AnswerConfigMessage(const std::string& name, IDriverCommands& driver);

class ZConfigReloadRelay : public ICmdMsgHandler {
public:
    explicit ZConfigReloadRelay(IDriverCommands& driver) : m_driver(driver) {}
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

private:
    IDriverCommands& m_driver;
};
