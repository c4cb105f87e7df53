/*
 * Builds the tablet page as a column: a bar of two exclusive checkable option buttons above a
 * stacked widget that holds the express key page and the work area page. Each button's group id
 * equals its stack index, so a click passes the tab number straight to SelectTab. SelectTab checks
 * the matching button, switches the stack and tells the work area it is shown; showEvent does the
 * same when the page appears with that tab current. Before the tab changes, a visible key editor
 * is committed so that it does not stay open over the tab being left.
 */
#include "ui/pages/tablet/ZDigitalPlatePage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/controls/UiAccess.h"
#include "ui/controls/UiText.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/pages/tablet/ZPlateShortcutPage.h"

namespace {

// Makes one checkable option button styled by the bar's sheet. Its text serves as both the visible
// label and the accessible name, and it takes the page-tab role.
QPushButton* TabOption(QWidget* parent, const char* name, const std::string& text) {
    auto* option = new QPushButton(parent);
    option->setObjectName(name);
    option->setCheckable(true);
    option->setCursor(Qt::PointingHandCursor);
    UiText::Set(option, text);
    UiText::SetAccessibleName(option, text);
    UiAccess::SetRole(option, QAccessible::PageTab);
    return option;
}

}  // namespace

ZDigitalPlatePage::ZDigitalPlatePage(QWidget* parent, WorkAreaServices services) : QWidget(parent) {
    setObjectName("ZDigitalPlatePage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName("ZDigitalPlatePage_OptionBar");
    UiAccess::SetRole(bar, QAccessible::PageTabList);
    // Unchecked options are grey with a transparent bottom border. The checked one is light with
    // an orange underline, so the underline marks the current tab.
    bar->setStyleSheet(
        "QPushButton { color: #9A9A9A; background: transparent; border: none;"
        " border-bottom: 2px solid transparent; padding: 10px 18px; font-size: 14px; }"
        "QPushButton:checked { color: #EFEFEF; border-bottom: 2px solid #F75D1F; }"
        "QPushButton:hover { color: #EFEFEF; }");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 4, 24, 0);
    row->setSpacing(8);
    m_shortcut = TabOption(bar, "COptionUI_PlateShortcut", "快捷键");
    m_workAreaOption = TabOption(bar, "COptionUI_WorkArea", "工作区域");
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // These ids match the Tab values and the stack indices, and SelectTab relies on that.
    group->addButton(m_shortcut, kShortcutTab);
    group->addButton(m_workAreaOption, kWorkAreaTab);
    UiAccess::TabStopOnChosen(group);
    row->addWidget(m_shortcut);
    row->addWidget(m_workAreaOption);
    row->addStretch(1);
    column->addWidget(bar);

    m_tabs = new QStackedWidget(this);
    m_tabs->setObjectName("ZDigitalPlatePage_TabLayout");
    m_shortcutPage = new ZPlateShortcutPage(m_tabs);
    m_tabs->addWidget(m_shortcutPage);
    m_workArea = new ZWorkAreaPage(m_tabs, std::move(services));
    m_tabs->addWidget(m_workArea);
    column->addWidget(m_tabs, 1);

    connect(group, &QButtonGroup::idClicked, this, &ZDigitalPlatePage::SelectTab);
    // The page starts on the express key tab. The work area is not told it is shown here, because
    // the page is not yet visible.
    SelectTab(kShortcutTab);
}

void ZDigitalPlatePage::SelectTab(int tab) {
    // The key editor was opened on the tab being left: it closes as its close button does.
    if (ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
        editor != nullptr && editor->isVisible() && tab != CurrentTab()) {
        editor->CommitKeyEditor();
    }
    (tab == kWorkAreaTab ? m_workAreaOption : m_shortcut)->setChecked(true);
    m_tabs->setCurrentIndex(tab == kWorkAreaTab ? kWorkAreaTab : kShortcutTab);
    // Only a visible page notifies the work area here; a hidden page gets the notice from
    // showEvent when it appears.
    if (tab == kWorkAreaTab && isVisible()) {
        m_workArea->OnShown();
    }
}

int ZDigitalPlatePage::CurrentTab() const {
    return m_tabs->currentIndex();
}

void ZDigitalPlatePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_tabs->currentIndex() == kWorkAreaTab) {
        m_workArea->OnShown();
    }
}
