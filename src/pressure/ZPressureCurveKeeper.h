// Makes sure the connected pen has a pressure curve: a settings document without one gets
// the default curve when the device connects, whether or not the pen page is ever shown,
// so the driver never runs a pen with an empty curve.
#pragma once

#include <cstdint>
#include <functional>

#include "app/ICmdMsgHandler.h"
#include "settings/ZSettingsDocument.h"

class ZPressureCurveKeeper : public ICmdMsgHandler {
public:
    // `maxP` gives the current device's pressure levels; `document` must outlive the keeper.
    ZPressureCurveKeeper(ZSettingsDocument& document, std::function<std::uint32_t()> maxP);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

private:
    ZSettingsDocument& m_document;
    std::function<std::uint32_t()> m_maxP;
};
