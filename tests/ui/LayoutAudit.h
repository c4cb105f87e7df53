// Checks of a shown window as a user sees it: every visible control lies inside everything
// that holds it (nothing cut off, except by a scroll area that can bring it into view), no
// two visible controls overlap, no text is wider than its control, and every enabled text
// reads at 4.5:1 or better against the pixels behind it while disabled ones look disabled.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

namespace layoutaudit {

// WCAG contrast ratio of two opaque colours (1 to 21).
double Contrast(const QColor& a, const QColor& b);

// The visible controls of `root`: buttons, labels, edits, combo boxes, sliders, bars, lists and
// custom-painted controls, not the parts inside a list or a combo box.
QList<QWidget*> Controls(QWidget* root);

// One line per fault found; empty when the window is sound.
QStringList PlacementFaults(QWidget* root);
QStringList TextFitFaults(QWidget* root);
// Needs the window painted (it grabs it).
QStringList ContrastFaults(QWidget* root);

// "ObjectName(ClassName)" of a widget and its parents, for the fault lines.
QString Describe(const QWidget* widget);

}  // namespace layoutaudit
