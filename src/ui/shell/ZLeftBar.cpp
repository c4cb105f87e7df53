/*
 * Builds a fixed-width column of four checkable page options in a QButtonGroup, followed by a
 * stretch and a shop button. The group is exclusive by default, and each button's id is its Page
 * value, so SelectPage finds an option by that value. Only the option turning on is forwarded, as
 * PageChosen. ShowPagesFor switches between the keyboard option and the tablet and pen options.
 */
#include "ui/shell/ZLeftBar.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "settings/AppConfig.h"
#include "ui/controls/UiAccess.h"
#include "ui/controls/UiText.h"

ZLeftBar::ZLeftBar(QWidget* parent) : QWidget(parent) {
    setObjectName("ZMainFrame2_LeftBar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(200);
    // The page options are announced as the tabs of a (vertical) tab list.
    UiAccess::SetRole(this, QAccessible::PageTabList);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 20);
    column->setSpacing(2);
    const struct {
        const char* name;
        const char* caption;
        Page page;
    } options[] = {
        {"COptionUI_Keyboard", "键盘", kKeyboardPage},
        {"COptionUI_DigitalPlate", "设备", kTabletPage},
        {"COptionUI_DigitalPen", "数位笔", kPenPage},
        {"COptionUI_SystemSettingPage", "设置", kSystemPage},
    };
    for (const auto& o : options) {
        auto* option = new QPushButton(this);
        option->setCheckable(true);
        option->setObjectName(o.name);
        option->setCursor(Qt::PointingHandCursor);
        UiText::Set(option, o.caption);
        UiAccess::SetRole(option, QAccessible::PageTab);
        // The group id equals the Page value, which is what m_group.button(page) looks up later.
        m_group.addButton(option, o.page);
        column->addWidget(option);
    }
    UiAccess::TabStopOnChosen(&m_group);
    // idToggled fires for both the option going off and the one going on. Filtering on checked
    // makes each switch emit PageChosen once.
    connect(&m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            emit PageChosen(id);
        }
    });
    column->addStretch(1);

    auto* mall = new QPushButton(this);
    mall->setObjectName("CButtonUI_Mall");
    mall->setCursor(Qt::PointingHandCursor);
    UiText::Set(mall, "商城");
    // The shop address is read once here; an empty one hides the button for the window's lifetime.
    const std::string shop = AppConfig::Instance().GetMallUrl();
    mall->setVisible(!shop.empty());
    connect(mall, &QPushButton::clicked, this, [shop] {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(shop)));
    });
    column->addWidget(mall, 0, Qt::AlignHCenter);
}

void ZLeftBar::SelectPage(Page page) {
    // An id with no option is a no-op. Checking an option that is already checked causes no
    // toggle, so PageChosen is not emitted.
    if (QAbstractButton* option = m_group.button(page)) {
        option->setChecked(true);
    }
}

// The settings option is never hidden. If the option chosen here is already checked, no PageChosen
// follows, so the caller cannot rely on this call to emit one.
void ZLeftBar::ShowPagesFor(bool keyboard) {
    m_group.button(kKeyboardPage)->setVisible(keyboard);
    m_group.button(kTabletPage)->setVisible(!keyboard);
    m_group.button(kPenPage)->setVisible(!keyboard);
    SelectPage(keyboard ? kKeyboardPage : kPenPage);
}
