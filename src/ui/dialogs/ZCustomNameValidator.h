#pragma once

#include <QLineEdit>
#include <QValidator>

#include "app/SysUtils.h"
#include "keys/KeyEditorRules.h"

// The custom name field: at most 15 characters typed; a longer stored name is shown whole and
// may shrink, never grow.
class ZCustomNameValidator : public QValidator {
public:
    explicit ZCustomNameValidator(QLineEdit* edit) : QValidator(edit) {}

    // The text the panel is about to show: the measure for the next edit.
    void Expect(const QString& text) { m_chars = Utf8Length(text.toStdString()); }

    State validate(QString& input, int&) const override {
        const std::size_t chars = Utf8Length(input.toStdString());
        if (!CustomNameEditAllowed(m_chars, chars)) {
            return Invalid;
        }
        m_chars = chars;
        return Acceptable;
    }

private:
    mutable std::size_t m_chars = 0;
};
