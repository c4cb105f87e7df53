/*
 * Turns either config message into a reload command for the current device; any other name sends
 * nothing and returns false.
 */
#include "settings/ZConfigReloadRelay.h"

bool AnswerConfigMessage(const std::string& name, IDriverCommands& driver) {
    if (name != "UIConfigChanged" && name != "AddOneNewApp") {
        return false;
    }
    driver.SendToCurrentDevice(drvcmd::kReloadConfig);
    return true;
}

void ZConfigReloadRelay::OnCmdMsg(const std::string& name, const Json::Value&) {
    AnswerConfigMessage(name, m_driver);
}
