// The express key tab of the tablet page: every hard, soft and multi-function key of a tablet
// or pen display on its picture, and the row of the six switches of the express key record.
// A switch is stored and sent to the driver by the settings document.
#pragma once

#include <map>

#include "ui/pages/tablet/ZExpressKeyPage.h"

class ZCheckOption;

class ZPlateShortcutPage : public ZExpressKeyPage {
    Q_OBJECT

public:
    explicit ZPlateShortcutPage(QWidget* parent);

    ZCheckOption* Switch(std::uint32_t bit) const;

protected:
    bool Serves(const std::string& devType) const override;
    void ShowState(const ExpressKeyRecord& record) override;

private:
    void OnSwitchClicked(std::uint32_t bit, bool on);

    std::map<std::uint32_t, ZCheckOption*> m_switches;
};
