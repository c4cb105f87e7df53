// An edit box with a placeholder text. Unless input-method editors are allowed, it takes
// direct keyboard input only (key-capture fields need the raw keys).
#pragma once

#include <QLineEdit>

class ZEditUI : public QLineEdit {
    Q_OBJECT

public:
    explicit ZEditUI(QWidget* parent = nullptr, const QString& placeholder = QString());

    void SetPlaceholder(const QString& placeholder) { setPlaceholderText(placeholder); }
    void SetInputMethodAllowed(bool allowed);
    bool InputMethodAllowed() const { return m_imeAllowed; }

private:
    bool m_imeAllowed = false;
};
