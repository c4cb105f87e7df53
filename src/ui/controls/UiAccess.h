// How assistive technology sees and works our controls. One factory gives every button a
// single way in: its accessible action (the "Toggle" of a check box as much as the "Press" of a
// push button) runs the button's click(), exactly as the mouse and the Space key do, so a
// behaviour hung on `clicked` serves all three, and a state the program sets itself
// (setChecked on a reload) sends nothing. Widgets may also name the role they play through
// the "accessibleRole" property (page tabs, their tab list, the main window as a frame).
#pragma once

#include <QAccessible>

class QButtonGroup;
class QWidget;

namespace UiAccess {

// Installs the factory; call once after the QApplication exists.
void Install();
// The role assistive technology announces for `widget`. A label given the Indicator role is
// a live number: its value is read as well as its name.
void SetRole(QWidget* widget, QAccessible::Role role);
// A group of page options is one Tab stop, on the chosen option; the arrow keys move between
// the options (and choose, as the toolkit does for a group whose focused option is chosen).
void TabStopOnChosen(QButtonGroup* group);
// Runs the first accessible action of `widget` (what a screen reader's activate sends);
// false when it has none.
bool DoDefaultAction(QWidget* widget);

}  // namespace UiAccess
