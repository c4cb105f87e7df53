// The main window's system page: a tab layout whose one item is the system settings page.
#pragma once

#include <QStackedWidget>

#include "ui/pages/system/SysPageServices.h"

class ZSysSettingPage;

class ZSystemTabPage : public QStackedWidget {
    Q_OBJECT

public:
    ZSystemTabPage(QWidget* parent, SysPageServices services);
    ZSysSettingPage* SettingPage() const { return m_page; }
    // The left bar's option was chosen.
    void OnSelected();

private:
    ZSysSettingPage* m_page;
};
