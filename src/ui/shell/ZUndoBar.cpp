/*
 * Builds a small floating bar with a fixed message and an undo button, whose click is forwarded as
 * UndoClicked. The bar starts hidden, and its owner shows it and positions it with Place.
 */
#include "ui/shell/ZUndoBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/controls/UiText.h"

ZUndoBar::ZUndoBar(QWidget* parent) : QFrame(parent) {
    // The style sheet's selectors name this object, so renaming it drops all the styling.
    setObjectName("ZMainFrame2_UndoBar");
    setAttribute(Qt::WA_StyledBackground);
    // Light text on a dark grey, and the brand orange for the action: both above 4.5:1.
    setStyleSheet(
        "#ZMainFrame2_UndoBar { background: #303030; border: 1px solid #5a5a5a;"
        " border-radius: 6px; }"
        "#ZMainFrame2_UndoBar QLabel { color: #f0f0f0; background: transparent; }"
        "#ZMainFrame2_UndoBar QPushButton { color: #ffffff; background: #b8420f;"
        " border: none; border-radius: 4px; padding: 3px 14px; }"
        "#ZMainFrame2_UndoBar QPushButton:focus { border: 2px solid #ffffff; }");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 2, 4, 2);
    row->setSpacing(14);
    m_text = new QLabel(this);
    m_text->setObjectName("ZMainFrame2_CLabelUI_SettingsReplaced");
    UiText::Set(m_text, "设置已被替换。");
    row->addWidget(m_text);
    m_undo = new QPushButton(this);
    m_undo->setObjectName("ZMainFrame2_CButtonUI_Undo");
    m_undo->setAutoDefault(false);
    m_undo->setCursor(Qt::PointingHandCursor);
    UiText::Set(m_undo, "撤销");
    UiText::SetAccessibleName(m_undo, "撤销");
    row->addWidget(m_undo);
    connect(m_undo, &QPushButton::clicked, this, &ZUndoBar::UndoClicked);
    hide();
}

void ZUndoBar::Place(const QRect& area) {
    adjustSize();
    // The bar is never larger than area. With a 300×32 hint in an 800×40 area at (0, 600), it
    // lands at (250, 604).
    const QSize size = sizeHint().boundedTo(area.size());
    resize(size);
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + (area.height() - size.height()) / 2);
    // Keeps the bar above any sibling widgets it overlaps.
    raise();
}
