// The pen section of the main window: a top bar with the one tab option "快捷键" and, below
// a thin separator, the tab whose only page is the pen page.
#pragma once

#include <QWidget>

#include "ui/pages/pen/ZPenShortcutPage.h"

class QStackedWidget;

class ZDigitalPenPage : public QWidget {
    Q_OBJECT

public:
    ZDigitalPenPage(QWidget* parent, ZPenShortcutPage::Services services = {});

    ZPenShortcutPage* ShortcutPage() const { return m_shortcut; }
    // 52 pixels on a screen of at least 1200 x 836, else 30.
    static int TopBarHeight(const QSize& screen);

private:
    QStackedWidget* m_tabs = nullptr;
    ZPenShortcutPage* m_shortcut = nullptr;
};
