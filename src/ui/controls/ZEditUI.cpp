#include "ui/controls/ZEditUI.h"

// The placeholder is shown by the box itself while it is empty and unfocused, and text reads
// never return it.
ZEditUI::ZEditUI(QWidget* parent, const QString& placeholder) : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    SetInputMethodAllowed(false);
}

void ZEditUI::SetInputMethodAllowed(bool allowed) {
    m_imeAllowed = allowed;
    setAttribute(Qt::WA_InputMethodEnabled, allowed);
}
