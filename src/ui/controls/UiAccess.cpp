/*
 * Installs a factory that the accessibility framework asks for a widget's interface. Most buttons
 * get AccessibleButton, progress bars and Indicator labels get AccessibleValue, and other widgets
 * get a plain interface only when they carry the role property. SetRole writes that property and
 * drops any interface built with a different role, so the factory builds it again. TabStopOnChosen
 * and DoDefaultAction work on top of these interfaces.
 */
#include "ui/controls/UiAccess.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ui/controls/ZProgress.h"

namespace {

// The dynamic property that SetRole writes and the factory and ChosenRole read; it holds the role
// as an int.
constexpr const char* kRoleProperty = "accessibleRole";

// A role set through the property overrides the role derived from the widget's class.
QAccessible::Role ChosenRole(const QWidget* widget, QAccessible::Role fallback) {
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : fallback;
}

// A button seen by assistive technology. Every action ends in click(): Qt's own interface
// toggles a checkable button without a click, so the handlers on `clicked` never hear it.
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button) : QAccessibleWidget(button) {}

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

    // Check boxes and radio buttons get their own default roles, and every other button is Button.
    QAccessible::Role role() const override {
        QAccessible::Role fallback = QAccessible::Button;
        if (qobject_cast<QCheckBox*>(Button()) != nullptr) {
            fallback = QAccessible::CheckBox;
        } else if (qobject_cast<QRadioButton*>(Button()) != nullptr) {
            fallback = QAccessible::RadioButton;
        }
        return ChosenRole(Button(), fallback);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* button = Button();
        if (button->isCheckable()) {
            // A checkable button playing a page tab reports itself as selectable and selected
            // rather than checkable; checked is reported in both cases.
            if (role() == QAccessible::PageTab) {
                state.selectable = true;
                state.selected = button->isChecked();
            } else {
                state.checkable = true;
            }
            state.checked = button->isChecked();
        }
        // Pressed follows isDown, so it is true while the mouse or Space holds the button.
        state.pressed = button->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        // With no accessible name set, the visible text is used with its mnemonic '&' removed, so
        // "&Save" is read as "Save".
        if (kind == QAccessible::Name && text.isEmpty()) {
            text = Button()->text();
            text.remove(QLatin1Char('&'));
        }
        return text;
    }

    QStringList actionNames() const override {
        // A disabled button offers no actions, so DoDefaultAction returns false for it.
        if (!Button()->isEnabled()) {
            return {};
        }
        const QAccessible::Role kind = role();
        const bool toggles = kind == QAccessible::CheckBox || kind == QAccessible::RadioButton;
        // The toggle or press action comes first, which is the action DoDefaultAction runs.
        QStringList names{toggles ? toggleAction() : pressAction()};
        names << QAccessibleWidget::actionNames();
        return names;
    }

    void doAction(const QString& name) override {
        if (!Button()->isEnabled()) {
            return;
        }
        if (name == pressAction() || name == toggleAction()) {
            // Both actions go through click(), which also flips a checkable button and emits
            // clicked.
            Button()->click();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() || name == toggleAction()) {
            // Space is reported as the key for both actions, the same key that clicks a focused
            // button.
            return {QStringLiteral("Space")};
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// A live number (a pressure bar, a pressure readout): assistive technology reads its value.
class AccessibleValue : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    AccessibleValue(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Exposes the value interface, so a screen reader can query the number as well as the name.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return currentValue().toString();
        }
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override {
        if (const auto* bar = qobject_cast<const ZProgress*>(widget())) {
            return bar->Value();
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget())) {
            // QString::toInt yields 0 for text that is not a number.
            return label->text().toInt();
        }
        return {};
    }
    // Read-only: values set through assistive technology are ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override {
        if (const auto* bar = qobject_cast<const ZProgress*>(widget())) {
            return bar->Maximum();
        }
        // For a label, the maximum comes from the "accessibleMaximum" property, or an invalid
        // QVariant when that is unset.
        return widget()->property("accessibleMaximum");
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// Returning nullptr lets Qt's other factories and its built-in interfaces answer instead.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once per class up the hierarchy: answer only for the object's own class.
    if (widget == nullptr || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const auto* push = qobject_cast<QPushButton*>(button);
        // Tool buttons, and push buttons that open a menu, keep the toolkit's own interface.
        if (qobject_cast<QToolButton*>(button) != nullptr || (push != nullptr && push->menu())) {
            return nullptr;
        }
        return new AccessibleButton(button);
    }
    if (qobject_cast<ZProgress*>(widget) != nullptr) {
        return new AccessibleValue(widget, QAccessible::ProgressBar);
    }
    // Widgets that are neither buttons nor progress bars are handled here only when a role has
    // been chosen for them.
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) {
        return nullptr;
    }
    const auto chosen = static_cast<QAccessible::Role>(role.toInt());
    // Only a label with the Indicator role reads as a value; other widgets get a plain interface
    // with the chosen role.
    if (chosen == QAccessible::Indicator && qobject_cast<QLabel*>(widget) != nullptr) {
        return new AccessibleValue(widget, chosen);
    }
    return new QAccessibleWidget(widget, chosen);
}

}  // namespace

namespace UiAccess {

void Install() {
    // The flag keeps the factory from being registered twice when Install is called more than
    // once.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&Factory);
    }
}

void SetRole(QWidget* widget, QAccessible::Role role) {
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    // An interface made before the role was known (a label announces its first text as it is
    // made) is made again, now by the factory above.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // Only an interface whose role differs is deleted; the next query builds it again through
    // Factory.
    if (face != nullptr && face->role() != role) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

void TabStopOnChosen(QButtonGroup* group) {
    // The toolkit leaves the Tab stop on the option focused last, which may be one that is
    // hidden (the keyboard page of a pen tablet): then the group had none at all.
    QObject::connect(group, &QButtonGroup::buttonToggled, group,
                     [group](QAbstractButton*, bool) {
                         // Runs on every toggle, on and off, so only the checked option has
                         // StrongFocus and is reachable with Tab; the others still take focus on a
                         // click.
                         for (QAbstractButton* option : group->buttons()) {
                             option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus
                                                                        : Qt::ClickFocus);
                         }
                     });
}

bool DoDefaultAction(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface* actions = face != nullptr ? face->actionInterface() : nullptr;
    if (actions == nullptr || actions->actionNames().isEmpty()) {
        return false;
    }
    // For buttons this is the Press or Toggle action, so it ends in click().
    actions->doAction(actions->actionNames().first());
    return true;
}

}  // namespace UiAccess
