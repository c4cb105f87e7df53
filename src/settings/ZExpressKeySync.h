// Tells the driver the stored express key switches whenever a device becomes current or the
// shown profile or the document changes ("DevConnected", "ConfigIndexChanged",
// "DevConfigChanged"), so that the driver holds them whether or not the tablet page is ever
// shown. The app's settings bridge owns one for the run.
#pragma once

#include <functional>
#include <string>

#include "app/ICmdMsgHandler.h"
#include "settings/ExpressKeySwitches.h"

class ZSettingsDocument;

class ZExpressKeySync : public ICmdMsgHandler {
public:
    // The current device's type and model facts; the device model's and the capability
    // table's when empty.
    struct Model {
        std::function<std::string()> deviceType;
        std::function<SwitchSyncModel(const std::string& devType)> facts;
    };

    explicit ZExpressKeySync(ZSettingsDocument& document, Model model = {});
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    // The facts of the current device: its first multi-function key as the driver describes
    // it, multimedia keys and touch screen as the capability table marks them.
    static SwitchSyncModel CurrentDeviceFacts(const std::string& devType);

private:
    ZSettingsDocument& m_document;
    Model m_model;
};
