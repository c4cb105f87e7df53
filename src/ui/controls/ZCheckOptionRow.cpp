#include "ui/controls/ZCheckOptionRow.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/controls/UiSkin.h"
#include "ui/controls/ZCheckOption.h"

ZCheckOptionRow::ZCheckOptionRow(QWidget* parent, const QString& objectName) : QFrame(parent) {
    setObjectName(objectName);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(24, 6, 24, 6);
    m_row->setSpacing(28);
    m_row->addStretch(1);
}

ZCheckOption* ZCheckOptionRow::AddOption(const QString& objectName, const std::string& source) {
    auto* option = new ZCheckOption(this, objectName, source);
    AddWidget(option);
    return option;
}

void ZCheckOptionRow::AddWidget(QWidget* widget) {
    m_row->insertWidget(m_row->count() - 1, widget);
}

void ZCheckOptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    UiSkin::DrawNinePatch(painter, rect(), UiSkin::Pixmap("UI\\bar_Enable.png"),
                          QMargins(30, 16, 30, 16));
}
