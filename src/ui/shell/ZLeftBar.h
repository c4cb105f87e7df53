// The main window's left bar: the page options and the shop button.
#pragma once

#include <QButtonGroup>
#include <QWidget>

class QPushButton;

class ZLeftBar : public QWidget {
    Q_OBJECT

public:
    enum Page { kKeyboardPage = 0, kTabletPage = 1, kPenPage = 2, kSystemPage = 3 };

    explicit ZLeftBar(QWidget* parent);

    void SelectPage(Page page);
    // A tablet keyboard has only the keyboard page; other devices the tablet and pen pages.
    void ShowPagesFor(bool keyboard);

signals:
    void PageChosen(int page);

private:
    QButtonGroup m_group;
};
