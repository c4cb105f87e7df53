// The tablet page: a bar with two options over the two tabs, the express keys (tab 0) and the
// work area (tab 1). Showing the work area tab captures the screens afresh.
#pragma once

#include <QWidget>

#include "ui/pages/tablet/ZWorkAreaPage.h"

class QAbstractButton;
class QStackedWidget;
class ZPlateShortcutPage;

class ZDigitalPlatePage : public QWidget {
    Q_OBJECT

public:
    enum Tab { kShortcutTab = 0, kWorkAreaTab = 1 };

    ZDigitalPlatePage(QWidget* parent, WorkAreaServices services);

    void SelectTab(int tab);
    int CurrentTab() const;
    ZWorkAreaPage* WorkAreaPage() const { return m_workArea; }
    ZPlateShortcutPage* ShortcutPage() const { return m_shortcutPage; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStackedWidget* m_tabs = nullptr;
    QAbstractButton* m_shortcut = nullptr;
    QAbstractButton* m_workAreaOption = nullptr;
    ZWorkAreaPage* m_workArea = nullptr;
    ZPlateShortcutPage* m_shortcutPage = nullptr;
};
