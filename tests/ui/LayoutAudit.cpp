/*
 * Finds layout faults in a shown widget tree and returns each one as a line of text. Controls
 * walks everything under root and keeps the visible, sized, non-window widgets that IsControl
 * accepts and that are not parts of another control; PlacementFaults, TextFitFaults and
 * ContrastFaults each start from that list. Geometry is carried into root coordinates by adding
 * each parent's pos, and VisibleRect also clips by each parent's rect. ContrastFaults grabs root
 * into an image, so root must already be painted, and Describe names every widget in a fault line.
 */
#include "ui/LayoutAudit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

namespace layoutaudit {

namespace {

// Custom-painted controls of the program that hold no child controls of their own.
constexpr const char* kPaintedControls[] = {"ZPressureControlUI", "ZPressureTestUI",
                                            "ZScreenMappingUI",   "ZVProgressBarUI",
                                            "ZProgress",          "ZIConUI"};

// Scroll bars are ruled out first because QScrollBar derives from QAbstractSlider and would
// otherwise pass the slider test below.
bool IsControl(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w) != nullptr) {
        return false;
    }
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
        qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) {
        return true;
    }
    // inherits compares class names through the meta-object, so subclasses of these painted
    // controls count as controls too.
    for (const char* name : kPaintedControls) {
        if (w->inherits(name)) {
            return true;
        }
    }
    return false;
}

// The parts of a list, a combo box, an edit or another control are not controls of the page.
bool InsideAControl(const QWidget* w, const QWidget* root) {
    // The walk stops at root, so root counting as a control never hides its children, and
    // ancestors above root are not looked at.
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != root; p = p->parentWidget()) {
        if (IsControl(p)) {
            return true;
        }
    }
    return false;
}

// True only for the widget that is the viewport of the scroll area holding it; the area's other
// children, such as its bars, do not count.
bool IsScrollViewport(const QWidget* w) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area != nullptr && area->viewport() == w;
}

// The part of a control that can be seen, in root coordinates: its rectangle cut by every
// widget that holds it.
QRect VisibleRect(const QWidget* w, const QWidget* root) {
    // Each step moves r into the parent's coordinates, then cuts it by the parent's rect: a 100x20
    // control at x 90 in a 150-wide parent spans 90..189, cut to 90..149, 60 wide. The loop stops
    // at root or at a widget with no parent.
    QRect r = w->rect();
    const QWidget* at = w;
    while (at != root && at->parentWidget() != nullptr) {
        r.translate(at->pos());
        at = at->parentWidget();
        r &= at->rect();
    }
    return r;
}

QString VisibleText(const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
        // Drops each '&' not followed by another '&', the mnemonic marker: "Save && &Close"
        // becomes "Save & Close".
        text.remove(QRegularExpression("&(?!&)"));
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        text = combo->currentText();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // An empty edit is judged by its placeholder; otherwise displayText is used, which for a
        // password field is the masked text.
        text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
    }
    return text;
}

// Each '\n'-separated line is measured apart and the widest wins; empty text gives 0.
int WidestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n')) {
        widest = std::max(widest, fm.horizontalAdvance(line));
    }
    return widest;
}

// Relative luminance from 0 for black to 1 for white: each channel is linearised from sRGB, then
// weighted. Alpha is ignored.
double Luminance(const QColor& c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The colour most of the control's pixels have, other than the text colour itself: what the
// text is drawn over.
QColor BackgroundOf(const QImage& shot, const QRect& area, const QColor& text) {
    // Pixels are counted by opaque colour, since the OR forces alpha to full, so one colour at
    // different alphas counts once.
    std::map<QRgb, int> counts;
    // The area is clipped to the image so pixel() is never asked for a point outside it.
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[shot.pixel(x, y) | 0xFF000000U];
        }
    }
    std::vector<std::pair<int, QRgb>> order;
    for (const auto& [rgb, n] : counts) {
        order.emplace_back(n, rgb);
    }
    // Sorting through reverse iterators leaves the most common colour first; equal counts go to
    // the larger RGB value.
    std::sort(order.rbegin(), order.rend());
    for (const auto& [n, rgb] : order) {
        // A colour within 1.05:1 of the text colour is taken as text and skipped.
        if (Contrast(QColor(rgb), text) > 1.05) {
            return QColor(rgb);
        }
    }
    // When every colour is that close to the text, the most common one is returned; an empty area
    // gives black.
    return order.empty() ? QColor(Qt::black) : QColor(order.front().second);
}

}  // namespace

// Lighter luminance plus 0.05 over darker plus 0.05: black on white is 1.05 / 0.05 = 21, two equal
// colours give 1.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString Describe(const QWidget* widget) {
    QStringList parts;
    // At most four widgets, the widget itself first and then its parents, joined by " < "; an
    // unnamed widget shows as "-".
    for (const QWidget* w = widget; w != nullptr && parts.size() < 4; w = w->parentWidget()) {
        const QString name = w->objectName().isEmpty() ? QString("-") : w->objectName();
        parts << QString("%1(%2)").arg(name, w->metaObject()->className());
    }
    QString text = parts.join(" < ");
    const QString shown = VisibleText(widget);
    if (!shown.isEmpty()) {
        // The shown text is cut to its first 40 characters so fault lines stay short.
        text += QString(" \"%1\"").arg(shown.left(40));
    }
    return text;
}

QList<QWidget*> Controls(QWidget* root) {
    QList<QWidget*> controls;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // isVisible is false when any ancestor is hidden. Qt's own helper widgets carry object
        // names beginning with "qt_" and are skipped.
        if (!w->isVisible() || w->isWindow() || w->width() <= 0 || w->height() <= 0 ||
            w->objectName().startsWith("qt_") || !IsControl(w) || InsideAControl(w, root)) {
            continue;
        }
        controls << w;
    }
    return controls;
}

QStringList PlacementFaults(QWidget* root) {
    QStringList faults;
    const QList<QWidget*> controls = Controls(root);
    for (QWidget* c : controls) {
        // geometry is in the parent's coordinates; r is moved into each next ancestor's
        // coordinates as the loop climbs.
        QRect r = c->geometry();
        for (const QWidget* p = c->parentWidget(); p != nullptr; p = p->parentWidget()) {
            // A scroll area brings what lies outside its view into it.
            if (IsScrollViewport(p)) {
                // Nothing beyond the first scroll area viewport is tested, since the area can
                // scroll the control into view.
                break;
            }
            // One pixel of slack on each side, so a control hanging over its parent's edge by a
            // single pixel passes.
            if (!p->rect().adjusted(-1, -1, 1, 1).contains(r)) {
                faults << QString("%1 at %2,%3 %4x%5 is cut by %6 (%7x%8)")
                              .arg(Describe(c))
                              .arg(r.x())
                              .arg(r.y())
                              .arg(r.width())
                              .arg(r.height())
                              .arg(Describe(p))
                              .arg(p->width())
                              .arg(p->height());
                // Only the innermost ancestor that cuts the control is reported.
                break;
            }
            // root is tested, then the climb ends; ancestors above root are never judged.
            if (p == root) {
                break;
            }
            r.translate(p->pos());
        }
    }
    // Each pair is compared once on their visible parts; an overlap counts only when it exceeds 2
    // px both ways, so a 3x3 overlap is reported but a 2-px sliver or shared edge is not.
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a = VisibleRect(controls[i], root);
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) {
                continue;
            }
            const QRect both = a & VisibleRect(controls[j], root);
            if (both.width() > 2 && both.height() > 2) {
                faults << QString("%1 overlaps %2 by %3x%4")
                              .arg(Describe(controls[i]), Describe(controls[j]))
                              .arg(both.width())
                              .arg(both.height());
            }
        }
    }
    return faults;
}

QStringList TextFitFaults(QWidget* root) {
    QStringList faults;
    const auto fault = [&faults](const QWidget* c, int need, int have) {
        faults << QString("%1 needs %2 px for its text, has %3").arg(Describe(c)).arg(need).arg(have);
    };
    for (QWidget* c : Controls(root)) {
        const QString text = VisibleText(c);
        if (text.isEmpty()) {
            continue;
        }
        const QFontMetrics fm = c->fontMetrics();
        if (const auto* label = qobject_cast<QLabel*>(c)) {
            // Rich text is laid out in a QTextDocument with the label's font; a wrapping label
            // gets its contents width, any other gets -1, meaning no width limit.
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument doc;
                doc.setDefaultFont(label->font());
                doc.setHtml(text);
                doc.setTextWidth(label->wordWrap() ? label->contentsRect().width() : -1);
                const QSizeF need = doc.size();
                // Only non-wrapping rich labels are judged; 8 px is taken off the document width
                // for its default margin of 4 px on each side, then 1 px of slack is allowed.
                if (!label->wordWrap() && need.width() - 8 > label->contentsRect().width() + 1) {
                    fault(c, int(need.width() - 8), label->contentsRect().width());
                }
                continue;
            }
            const QRect box = label->contentsRect();
            if (label->wordWrap()) {
                // A wrapping plain label needs the height heightForWidth gives at its present
                // width, compared with its full height plus 1 px.
                const int need = label->heightForWidth(label->width());
                if (need > label->height() + 1) {
                    faults << QString("%1 needs %2 px of height for its wrapped text, has %3")
                                  .arg(Describe(c))
                                  .arg(need)
                                  .arg(label->height());
                }
                continue;
            }
            const int need = WidestLine(fm, text);
            if (need > box.width() + 1) {
                fault(c, need, box.width());
            }
            // Lines are counted from '\n': "a\nb" in a font 16 px high needs 32 px, with 2 px of
            // slack.
            const int lines = int(text.count('\n')) + 1;
            if (lines * fm.height() > box.height() + 2) {
                faults << QString("%1 needs %2 px of height for its %3 lines, has %4")
                              .arg(Describe(c))
                              .arg(lines * fm.height())
                              .arg(lines)
                              .arg(box.height());
            }
        } else if (auto* button = qobject_cast<QPushButton*>(c)) {
            // The option is filled as the button would paint itself, flat feature included, so the
            // style reports the same contents rect it draws in.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
            const QRect box = button->style()->subElementRect(QStyle::SE_PushButtonContents,
                                                              &option, button);
            int need = WidestLine(fm, text);
            if (!button->icon().isNull()) {
                // An icon adds its width and a 4-px gap: 60 px of text and a 16-px icon need 80.
                need += button->iconSize().width() + 4;
            }
            if (need > box.width() + 1) {
                fault(c, need, box.width());
            }
        } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) ||
                   qobject_cast<QToolButton*>(c)) {
            // Check boxes, radio buttons and tool buttons are judged by their own size hint, which
            // already counts their indicator or icon.
            if (c->sizeHint().width() > c->width() + 1) {
                fault(c, c->sizeHint().width(), c->width());
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.currentText = combo->currentText();
            option.currentIcon = combo->itemIcon(combo->currentIndex());
            option.iconSize = combo->iconSize();
            // The edit field subcontrol is the part of the combo box left for text beside its
            // arrow.
            const QRect box = combo->style()->subControlRect(
                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            int need = fm.horizontalAdvance(text);
            if (!option.currentIcon.isNull()) {
                need += combo->iconSize().width() + 4;
            }
            if (need > box.width() + 1) {
                fault(c, need, box.width());
            }
        } else if (qobject_cast<QAbstractButton*>(c) != nullptr) {
            // Custom-painted buttons size themselves from their text.
            if (c->sizeHint().width() > c->width() + 1 && c->sizePolicy().horizontalPolicy() !=
                                                              QSizePolicy::Ignored) {
                fault(c, c->sizeHint().width(), c->width());
            }
        }
    }
    return faults;
}

QStringList ContrastFaults(QWidget* root) {
    QStringList faults;
    // The grab can hold more pixels than root has logical pixels; scale maps one to the other, and
    // max(1, ...) keeps a zero-width root from dividing by zero. A 1000-wide root grabbed at 2000
    // pixels gives scale 2.
    const QImage shot = root->grab().toImage();
    const qreal scale = shot.width() / qreal(std::max(1, root->width()));
    for (QWidget* c : Controls(root)) {
        // Line edits are left out of the contrast check.
        if (VisibleText(c).isEmpty() || qobject_cast<QLineEdit*>(c) != nullptr) {
            continue;
        }
        const QRect area = VisibleRect(c, root);
        if (area.isEmpty()) {
            continue;
        }
        // Each corner is scaled and truncated apart, so the rectangle stays inside the grabbed
        // image for any scale.
        const QRect pixels(QPoint(int(area.left() * scale), int(area.top() * scale)),
                           QPoint(int(area.right() * scale), int(area.bottom() * scale)));
        // The text colour is the widget's foreground role taken from the Active group of its
        // palette.
        const QPalette::ColorRole role = c->foregroundRole();
        const QColor active = c->palette().color(QPalette::Active, role);
        if (c->isEnabled()) {
            const QColor back = BackgroundOf(shot, pixels, active);
            const double ratio = Contrast(active, back);
            // An enabled text must reach 4.5:1 against the most common other colour under it.
            if (ratio < 4.5) {
                faults << QString("%1: text %2 on %3 is %4:1")
                              .arg(Describe(c), active.name(), back.name())
                              .arg(ratio, 0, 'f', 2);
            }
        } else {
            const QColor disabled = c->palette().color(QPalette::Disabled, role);
            const QColor back = BackgroundOf(shot, pixels, disabled);
            // A disabled text is faulted unless its contrast is under 1/1.3 of the enabled
            // colour's on the same background: active 10:1 with disabled 8:1 gives 10.4 > 10, a
            // fault; disabled 7:1 gives 9.1, no fault.
            if (Contrast(disabled, back) * 1.3 > Contrast(active, back)) {
                faults << QString("%1: disabled, its text %2 on %3 looks as when enabled (%4)")
                              .arg(Describe(c), disabled.name(), back.name(), active.name());
            }
        }
    }
    return faults;
}

}  // namespace layoutaudit
