/*
 * Extends the express-key page with a lighting area: an on/off switch, three exclusive mode
 * options and a brightness slider. ShowState and ShowLight fill the controls from the document's
 * current light record with m_showing set, so the controls' signals do not write back, then hand
 * the record to the deferred store. User changes go through StoreLight into that store, which
 * writes to the document after the brightness has rested for kSettleMs. Switch and mode clicks are
 * written at once, a drag when the thumb is released, and any pending change when the page hides.
 * Writes happen only while BuiltLayout() is non-empty.
 */
#include "ui/pages/keyboard/ZKeyboardPage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/qt/QtMainLoop.h"
#include "settings/ExpressKeySwitches.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/SkinColour.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZJumpSlider.h"
#include "ui/controls/ZShowAllFunctions.h"

namespace {

// How long the brightness must rest after a key or wheel step before it is stored.
constexpr std::uint32_t kSettleMs = 500;

const ExpressKeyPageNames kNames{
    "ZKeyboardPage", "ZKeyboardPage_", "ZKeyboardPage", "ZKeyboardPage_MKey", 250, true};

struct ModeOption {
    const char* name;
    const char* text;
};
// An option's position in this array is its button id and the mode number stored in the light
// record.
constexpr ModeOption kModes[] = {
    {"COptionUI_LightMode_Colorful", "炫彩灯"},
    {"COptionUI_LightMode_Breath", "呼吸灯"},
    {"COptionUI_LightMode_Constant", "常亮"},
};

}  // namespace

ZKeyboardPage::ZKeyboardPage(QWidget* parent, const QString& defaultPicture,
                             platform::IMainLoop* loop)
    : ZExpressKeyPage(parent, kNames) {
    if (loop == nullptr) {
        // Without a supplied loop, the page creates its own and keeps it in m_ownLoop for the
        // store to use.
        m_ownLoop = std::make_unique<platform::QtMainLoop>();
        loop = m_ownLoop.get();
    }
    m_lightStore = std::make_unique<DeferredStore<LightRecord>>(
        *loop, kSettleMs, [this](const LightRecord& light) {
            // The store's write is skipped while no layout is built.
            if (!BuiltLayout().empty()) {
                ZSettingsDocument::Instance().WriteCurrentLightRecord(light);
            }
        });
    SetPicture(defaultPicture, QSize());
    Column()->addWidget(BuildLightArea());
}

QWidget* ZKeyboardPage::BuildLightArea() {
    auto* area = new QWidget(this);
    area->setObjectName("ZKeyboardPage_LightArea");
    // A plain QWidget paints a style-sheet background only with this attribute set.
    area->setAttribute(Qt::WA_StyledBackground);
    const QString text = SkinColour("Color_OptionUI_Text", 0xffdedede).name();
    area->setStyleSheet(
        QString("QWidget#ZKeyboardPage_LightArea { background: #2B2D33; border-radius: 16px; }"
                "QLabel { color: %1; }"
                "QRadioButton { color: %1; spacing: 6px; }"
                "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px;"
                " border: 1px solid #8A8A8A; background: transparent; }"
                "QRadioButton::indicator:checked { border: 1px solid #F75D1F;"
                " background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,"
                " stop:0 #F75D1F, stop:0.45 #F75D1F, stop:0.55 transparent); }"
                "QRadioButton::indicator:disabled { border: 1px solid #555555; }"
                "QRadioButton:disabled, QLabel:disabled { color: #6A6A6A; }"
                "QSlider::groove:horizontal { height: 2px; background: #55585F; }"
                "QSlider::sub-page:horizontal { height: 2px; background: #F75D1F; }"
                "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -6px 0;"
                " border-radius: 7px; background: #EFEFEF; }"
                "QSlider::sub-page:horizontal:disabled { background: #6A6A6A; }")
            .arg(text));
    // Two rows: the mode options and the brightness side by side do not fit a small window
    // in the longer languages.
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(30, 10, 30, 10);
    rows->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    rows->addLayout(row);

    auto* title = new QLabel(area);
    title->setObjectName("ZKeyboardPage_CLabelUI_LightMode");
    UiText::Set(title, "灯光模式");
    row->addWidget(title);
    m_lightSwitch = new ZCheckOption(area, "COptionUI_LightModeSwitch", "开启灯光");
    row->addWidget(m_lightSwitch);

    m_modes = new QWidget(area);
    m_modes->setObjectName("ZKeyboardPage_LightMode");
    auto* modeRow = new QHBoxLayout(m_modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(14);
    m_modeGroup = new QButtonGroup(this);
    int id = 0;
    for (const ModeOption& mode : kModes) {
        auto* option = new QRadioButton(m_modes);
        option->setObjectName(mode.name);
        option->setCursor(Qt::PointingHandCursor);
        UiText::Set(option, mode.text);
        // Ids run 0, 1 and 2 in array order, matching LightRecord::mode.
        m_modeGroup->addButton(option, id++);
        modeRow->addWidget(option);
    }
    row->addWidget(m_modes);
    row->addStretch(1);
    auto* levelRow = new QHBoxLayout;
    levelRow->setSpacing(18);
    rows->addLayout(levelRow);
    row = levelRow;

    auto* brightnessLabel = new QLabel(area);
    brightnessLabel->setObjectName("ZKeyboardPage_CLabelUI_Lighteness");
    UiText::Set(brightnessLabel, "设置灯光亮度");
    row->addWidget(brightnessLabel);
    m_brightness = new ZJumpSlider(area);
    m_brightness->setObjectName("CSliderUI_Lighteness");
    m_brightness->setRange(0, kLightBrightnessMax);
    m_brightness->setFixedWidth(200);
    m_brightness->setCursor(Qt::PointingHandCursor);
    UiText::SetToolTip(m_brightness, "使用滑块调整灯光亮度");
    UiText::SetAccessibleName(m_brightness, "设置灯光亮度");
    // The label's buddy is the slider, so the label's shortcut moves focus to it.
    brightnessLabel->setBuddy(m_brightness);
    row->addWidget(m_brightness);
    row->addStretch(1);
    // The all-functions switch sits at the right end of the brightness row.
    row->addWidget(AllFunctions()->Switch());

    // Switch and mode clicks are written at once. Programmatic changes from ShowLight are
    // suppressed by m_showing.
    connect(m_lightSwitch, &ZCheckOption::clicked, this, [this] { StoreLight(true); });
    connect(m_modeGroup, &QButtonGroup::idClicked, this, [this] { StoreLight(true); });
    // A drag is stored once, when the thumb is let go; keys and the wheel once they pause.
    connect(m_brightness, &QSlider::valueChanged, this, [this] { StoreLight(false); });
    connect(m_brightness, &QSlider::sliderPressed, this, [this] { m_lightStore->Hold(); });
    connect(m_brightness, &QSlider::sliderReleased, this, [this] { m_lightStore->Release(); });
    return area;
}

QAbstractButton* ZKeyboardPage::LightMode(int mode) const {
    // Returns null for a mode outside 0..2.
    return m_modeGroup->button(mode);
}

bool ZKeyboardPage::Serves(const std::string& devType) const {
    return IsKeyboardDeviceType(devType);
}

void ZKeyboardPage::ShowState(const ExpressKeyRecord& record) {
    // The base page's state is shown first, then the light settings.
    ZExpressKeyPage::ShowState(record);
    ShowLight();
}

void ZKeyboardPage::ShowLight() {
    LightRecord light;
    ZSettingsDocument::Instance().ReadCurrentLightRecord(&light);
    m_showing = true;
    m_lightSwitch->setChecked(light.enabled);
    // A stored mode with no matching option leaves the previous selection checked.
    if (QAbstractButton* mode = m_modeGroup->button(light.mode)) {
        mode->setChecked(true);
    }
    m_brightness->setValue(light.brightness);
    // Modes and brightness can be changed only while the light is on.
    m_modes->setEnabled(light.enabled);
    m_brightness->setEnabled(light.enabled);
    m_showing = false;
    // The shown record is handed to the store after the controls are set.
    m_lightStore->Load(light);
}

void ZKeyboardPage::hideEvent(QHideEvent* event) {
    // A change still waiting to settle is written before the page goes away.
    m_lightStore->Flush();
    ZExpressKeyPage::hideEvent(event);
}

void ZKeyboardPage::StoreLight(bool now) {
    // Ignores signals raised while ShowLight fills the controls, and changes made while no layout
    // is built.
    if (m_showing || BuiltLayout().empty()) {
        return;
    }
    LightRecord light;
    light.enabled = m_lightSwitch->isChecked();
    // checkedId is -1 when no option is checked, which is stored as mode 0.
    light.mode = std::max(0, m_modeGroup->checkedId());
    light.brightness = m_brightness->value();
    // The dependent controls follow the switch at once, before the store writes.
    m_modes->setEnabled(light.enabled);
    m_brightness->setEnabled(light.enabled);
    m_lightStore->Change(light);
    if (now) {
        m_lightStore->Flush();
    }
}
