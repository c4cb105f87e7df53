#include "ui/ZComboUI.h"

#include <QAbstractItemView>
#include <QScrollBar>

ZComboUI::ZComboUI(QWidget* parent) : QComboBox(parent) {
    setCursor(Qt::PointingHandCursor);
    // The skin's scroll bar: a light rail and a rounded grey thumb that darkens on hover.
    view()->verticalScrollBar()->setStyleSheet(
        "QScrollBar:vertical { background: #EEF1F5; width: 15px; margin: 0; border-radius: 2px; }"
        "QScrollBar::handle:vertical { background: #C3CAD3; min-height: 30px; border-radius: 5px;"
        "  margin: 2px 3px; }"
        "QScrollBar::handle:vertical:hover { background: #A5AEBA; }"
        "QScrollBar::handle:vertical:pressed { background: #8C96A3; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}
