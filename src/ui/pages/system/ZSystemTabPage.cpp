/*
 * Wraps the system settings page in a stacked widget and brings that page forward whenever the
 * left bar chooses it.
 */
#include "ui/pages/system/ZSystemTabPage.h"

#include "ui/pages/system/ZSysSettingPage.h"

ZSystemTabPage::ZSystemTabPage(QWidget* parent, SysPageServices services)
    : QStackedWidget(parent), m_page(new ZSysSettingPage(this, std::move(services))) {
    setObjectName("ZSystemTabPage");
    addWidget(m_page);
}

void ZSystemTabPage::OnSelected() {
    setCurrentWidget(m_page);
}
