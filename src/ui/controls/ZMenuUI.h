// A pop-up menu of clickable items, possibly the sub-menu of another one. Clicking an item
// closes the menu and its parents and reports (menu id, item id) to the owner.
#pragma once

#include <QMenu>

#include <functional>

class ZMenuUI : public QMenu {
    Q_OBJECT

public:
    using Command = std::function<void(int menuId, int itemId)>;

    ZMenuUI(QWidget* owner, int menuId, Command command);

    QAction* AddItem(const QString& text, int itemId, const QString& objectName = QString());
    ZMenuUI* AddSubMenu(const QString& text, int menuId);

    int MenuId() const { return m_menuId; }

private:
    int m_menuId;
    Command m_command;
};
