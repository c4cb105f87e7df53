// What the program does on two driver events whether or not any page was ever built:
// - "DevConnected": a device that speaks a single language (one bit in its capability
//   entry's "Langs") switches the program to that language for the run;
// - "CORE_MONITOR_CHANGED": the driver rewrote the settings file for a changed monitor, so
//   the document is read again from disk; otherwise the next save would write the old
//   mapping back over the driver's.
// The app's settings bridge owns one for the run. Being built before the window, it hears
// each message before any page does, so a page reloading on the same message sees the result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/ICmdMsgHandler.h"

class ZSettingsDocument;

class ZDeviceEvents : public ICmdMsgHandler {
public:
    struct Model {
        // The current device's type; the device model's when empty.
        std::function<std::string()> deviceType;
        // The languages a model speaks as flags; the capability table's when empty.
        std::function<std::uint32_t(const std::string& devType)> languages;
        // Switches the program's language; the language table's when empty.
        std::function<void(std::uint32_t flag)> switchLanguage;
    };

    explicit ZDeviceEvents(ZSettingsDocument& document, Model model = {});
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

private:
    ZSettingsDocument& m_document;
    Model m_model;
};
