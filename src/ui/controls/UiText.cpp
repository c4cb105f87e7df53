/*
 * Registers each widget's text, tooltip and accessible name, and each action's text, with the
 * language table under a separate key, along with a callback that applies the translated string. A
 * destroyed signal removes each key from the table. The file also offers plain translation and
 * layout direction that follows the current language.
 */
#include "ui/controls/UiText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "i18n/LanguageNames.h"
#include "i18n/LanguageTable.h"

namespace UiText {

namespace {

// Keys of the tooltip and accessible-name texts, distinct from the widget's own text.
const void* ToolTipKey(const QWidget* widget) { return reinterpret_cast<const char*>(widget) + 1; }
// Offsets of one and two bytes from the widget's address make keys that differ from the widget's
// own key, so one widget can hold three separate texts.
const void* AccessibleNameKey(const QWidget* widget) {
    return reinterpret_cast<const char*>(widget) + 2;
}

void SetWidgetText(QWidget* widget, const QString& text) {
    // A line edit's text is shown as its placeholder, and any widget type not matched here gets
    // its window title set.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setPlaceholderText(text);
    } else {
        widget->setWindowTitle(text);
    }
}

void ForgetOnDestroy(QObject* object, const void* key) {
    QObject::connect(object, &QObject::destroyed, [key] {
        LanguageTable::Instance().ForgetControl(key);
    });
}

}  // namespace

void Set(QWidget* widget, const std::string& source) {
    // This lookup happens before SetControlText registers the key, so the destroyed handler is
    // connected only on the first call and repeated calls do not stack connections.
    const bool known = LanguageTable::Instance().Registry().Find(widget) != nullptr;
    LanguageTable::Instance().SetControlText(
        widget, ControlKind::Normal, source,
        [widget](const std::string& text) { SetWidgetText(widget, QString::fromStdString(text)); });
    if (!known) {
        ForgetOnDestroy(widget, widget);
    }
}

void SetToolTip(QWidget* widget, const std::string& source) {
    const void* key = ToolTipKey(widget);
    const bool known = LanguageTable::Instance().Registry().Find(key) != nullptr;
    LanguageTable::Instance().SetControlText(
        key, ControlKind::Normal, source,
        [widget](const std::string& text) { widget->setToolTip(QString::fromStdString(text)); });
    if (!known) {
        ForgetOnDestroy(widget, key);
    }
}

void SetAccessibleName(QWidget* widget, const std::string& source) {
    const void* key = AccessibleNameKey(widget);
    const bool known = LanguageTable::Instance().Registry().Find(key) != nullptr;
    LanguageTable::Instance().SetControlText(
        key, ControlKind::Normal, source, [widget](const std::string& text) {
            widget->setAccessibleName(QString::fromStdString(text));
        });
    if (!known) {
        ForgetOnDestroy(widget, key);
    }
}

void Set(QAction* action, const std::string& source) {
    const bool known = LanguageTable::Instance().Registry().Find(action) != nullptr;
    LanguageTable::Instance().SetControlText(
        action, ControlKind::Normal, source,
        [action](const std::string& text) { action->setText(QString::fromStdString(text)); });
    if (!known) {
        ForgetOnDestroy(action, action);
    }
}

// A one-off translation; unlike Set, it does not update the text when the language changes later.
QString Tr(const std::string& source) { return QString::fromStdString(Translate(source)); }

void ApplyLayoutDirection() {
    // Layout runs right to left for the current language when IsRightToLeftLanguage says so, and
    // left to right otherwise.
    QApplication::setLayoutDirection(IsRightToLeftLanguage(GetCurrentLanguage())
                                         ? Qt::RightToLeft
                                         : Qt::LeftToRight);
}

void KeepLeftToRight(QWidget* widget) {
    // Sets the direction on this widget only, so it stays left to right even when the
    // application's layout is right to left.
    widget->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace UiText
