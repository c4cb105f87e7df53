#include "ui/controls/ZComboUI.h"

#include <QAbstractItemView>
#include <QScrollBar>

ZComboUI::ZComboUI(QWidget* parent) : QComboBox(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ZComboUI::showPopup() {
    // The drop list is made (and styled) when first opened, not with the combo box.
    if (!m_listStyled) {
        m_listStyled = true;
        // The skin's scroll bar: a dark rail and a rounded grey thumb that lightens on hover.
        view()->verticalScrollBar()->setStyleSheet(
            "QScrollBar:vertical { background: #333333; width: 15px; margin: 0; border-radius: 2px; }"
            "QScrollBar::handle:vertical { background: #5C5C5C; min-height: 30px; border-radius: 5px;"
            "  margin: 2px 3px; }"
            "QScrollBar::handle:vertical:hover { background: #7A7A7A; }"
            "QScrollBar::handle:vertical:pressed { background: #F75D1F; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
    }
    QComboBox::showPopup();
}
