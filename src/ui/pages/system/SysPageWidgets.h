// The small widget helpers the system page's tabs share: a control with its object name, text
// and accessible name from the language table, a heading, a button.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <string>

#include "ui/controls/UiText.h"

namespace syspage {

// Object name, translated text and accessible name in one go.
template <typename Widget>
inline Widget* Named(Widget* widget, const QString& name, const std::string& text) {
    widget->setObjectName(name);
    if (!text.empty()) {
        UiText::Set(widget, text);
        UiText::SetAccessibleName(widget, text);
    }
    return widget;
}

inline QLabel* Heading(QWidget* parent, const QString& name, const std::string& text) {
    auto* label = Named(new QLabel(parent), name, text);
    label->setProperty("heading", true);
    return label;
}

inline QPushButton* MakeButton(QWidget* parent, const QString& name, const std::string& text) {
    auto* button = Named(new QPushButton(parent), name, text);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

}  // namespace syspage
