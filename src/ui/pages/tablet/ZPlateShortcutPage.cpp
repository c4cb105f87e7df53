/*
 * Builds the tablet express key tab on top of the shared express key page. The constructor puts
 * one hidden check option per ExpressKeySwitches entry, keyed by its bit, and the "Show all
 * functions" switch into a row under the picture. A click stores that bit through the settings
 * document, rereads the current record and goes through ShowState. ShowState sets each option's
 * text, check, enabled and visible state from ShowSwitches and then enables the key options by the
 * record's flags.
 */
#include "ui/pages/tablet/ZPlateShortcutPage.h"

#include <QVBoxLayout>

#include "driver/DriverLink.h"
#include "settings/DeviceLayout.h"
#include "settings/ExpressKeySwitches.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZCheckOptionRow.h"
#include "ui/controls/ZShowAllFunctions.h"

namespace {

const ExpressKeyPageNames kNames{"ZPlateShortcutPage",      "",  "ZPlateShortcutPage",
                                 "ZPlateShortcutPage_MKey", 300, false};

}  // namespace

ZPlateShortcutPage::ZPlateShortcutPage(QWidget* parent) : ZExpressKeyPage(parent, kNames) {
    auto* row = new ZCheckOptionRow(this, "ZPlateShortcutPage_SwitchRow");
    for (const ExpressKeySwitch& entry : ExpressKeySwitches()) {
        ZCheckOption* option = row->AddOption(entry.control, entry.text);
        // Stays hidden until ShowState applies a view for this bit with visible set.
        option->setVisible(false);
        m_switches[entry.bit] = option;
        // Copied so each lambda reports its own bit rather than the loop variable.
        const std::uint32_t bit = entry.bit;
        connect(option, &ZCheckOption::clicked, this,
                [this, bit](bool checked) { OnSwitchClicked(bit, checked); });
    }
    row->AddWidget(AllFunctions()->Switch());
    Column()->addWidget(row);
}

ZCheckOption* ZPlateShortcutPage::Switch(std::uint32_t bit) const {
    const auto it = m_switches.find(bit);
    return it != m_switches.end() ? it->second : nullptr;
}

bool ZPlateShortcutPage::Serves(const std::string& devType) const {
    return !IsKeyboardDeviceType(devType);
}

void ZPlateShortcutPage::OnSwitchClicked(std::uint32_t bit, bool on) {
    // With no layout built for the current device, a click stores nothing.
    if (BuiltLayout().empty()) {
        return;
    }
    ZSettingsDocument::Instance().SetExpressKeySwitch(bit, on);
    ExpressKeyRecord record;
    ZSettingsDocument::Instance().ReadCurrentExpressKeyRecord(&record);
    ShowState(record);
    HideSidePanel();
}

void ZPlateShortcutPage::ShowState(const ExpressKeyRecord& record) {
    DeviceLayout layout;
    GetDeviceLayout(CurDevInfo().sDevType, &layout);
    for (const SwitchView& view : ShowSwitches(record.flags, CurDevInfo(), layout)) {
        ZCheckOption* option = Switch(view.bit);
        if (option == nullptr) {
            continue;
        }
        // The "source" property holds the text last set, so the text and tool tip are set again
        // only when the view's text changes.
        if (option->property("source").toString() != view.text) {
            option->setProperty("source", QString(view.text));
            UiText::Set(option, view.text);
            UiText::SetToolTip(option, view.text);
        }
        option->setChecked(view.checked);
        option->setEnabled(view.enabled);
        option->setVisible(view.visible);
        option->updateGeometry();
    }
    EnableKeys(record.flags);
}
