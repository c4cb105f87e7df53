/*
 * Decides whether the label wraps by comparing the pixel width of its text on one line with the
 * width the label can use. The check runs again whenever the text, the text format, the size, the
 * font, the polish or a dynamic property changes.
 */
#include "ui/controls/CMultilineLableUI.h"

#include <QEvent>
#include <QFontMetrics>

CMultilineLableUI::CMultilineLableUI(QWidget* parent, const QString& text) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CMultilineLableUI::SetText(const QString& text) {
    setText(text);
    UpdateWrap();
}

void CMultilineLableUI::SetRich(bool rich) {
    setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    UpdateWrap();
}

void CMultilineLableUI::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateWrap();
}

bool CMultilineLableUI::event(QEvent* event) {
    // The base class handles the event first, so a font change is already applied before the text
    // is measured.
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish ||
        event->type() == QEvent::DynamicPropertyChange) {
        UpdateWrap();
    }
    return handled;
}

void CMultilineLableUI::UpdateWrap() {
    // For example, contents 200 wide with margin 4 and indent 0 leave 192; text 250 pixels wide
    // then wraps.
    const int available = contentsRect().width() - 2 * margin() - indent();
    const int needed = QFontMetrics(font()).horizontalAdvance(text());
    // A label that is not laid out yet has no usable width and never wraps.
    const bool wrap = available > 0 && needed > available;
    // Word wrap is set only when the decision changes.
    if (wrap != wordWrap()) {
        setWordWrap(wrap);
    }
}
