// The one way user-visible texts reach widgets: the source text (Simplified Chinese) is
// recorded for the widget and the translation in the current language is shown. A language
// switch sets every recorded text again.
#pragma once

#include <QString>

#include <string>

class QWidget;
class QAction;

namespace UiText {

// Labels, buttons, options, window titles, group boxes, line-edit placeholders.
void Set(QWidget* widget, const std::string& source);
void SetToolTip(QWidget* widget, const std::string& source);
// The name assistive technology reads for a control that shows no text of its own.
void SetAccessibleName(QWidget* widget, const std::string& source);
void Set(QAction* action, const std::string& source);
// A translated text for one-off use (message boxes, composed texts).
QString Tr(const std::string& source);

// Mirrors the whole interface for a right-to-left current language (and back). Call before
// the windows are built.
void ApplyLayoutDirection();
// Keeps a widget and what it holds left to right in a mirrored interface: device pictures
// show physical things and the curve editor an axis.
void KeepLeftToRight(QWidget* widget);

}  // namespace UiText
