/*
 * Builds styled pop-up menus whose items call the shared Command with this menu's id and the
 * item's id; sub-menus take a copy of the command, so a click at any depth reaches the same owner.
 */
#include "ui/controls/ZMenuUI.h"

ZMenuUI::ZMenuUI(QWidget* owner, int menuId, Command command)
    : QMenu(owner), m_menuId(menuId), m_command(std::move(command)) {
    setObjectName("ZMenuUI");
    setStyleSheet(
        "QMenu { background: #2B2B2B; border: 1px solid #444444; padding: 4px 0; }"
        "QMenu::item { padding: 6px 28px 6px 16px; color: #DEDEDE; }"
        "QMenu::item:selected { background: #3A3A3A; color: #F75D1F; }");
}

QAction* ZMenuUI::AddItem(const QString& text, int itemId, const QString& objectName) {
    QAction* action = addAction(text);
    action->setObjectName(objectName);
    // QMenu closes itself and every parent menu when an item is triggered.
    connect(action, &QAction::triggered, this, [this, itemId] {
        if (m_command) {
            m_command(m_menuId, itemId);
        }
    });
    return action;
}

ZMenuUI* ZMenuUI::AddSubMenu(const QString& text, int menuId) {
    // The sub-menu is parented to this menu's parent widget rather than to this menu, and reports
    // its own menuId.
    auto* sub = new ZMenuUI(parentWidget(), menuId, m_command);
    sub->setTitle(text);
    addMenu(sub);
    return sub;
}
