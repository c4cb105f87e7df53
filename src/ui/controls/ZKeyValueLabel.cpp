/*
 * Shows a key's function text in a label drawn over a nine-patch skin image. ShowBeside places one
 * line of text with KeyLabelGeometry. ShowAt first sizes the text with SetFunctionText, then asks
 * PlaceKeyLabel for a spot that covers no other key and stays inside the parent. SetFunctionText
 * splits " / "-separated functions and, when there are several, builds an HTML table of columns
 * and returns the size the label needs. The compact flag shrinks the padding and the least width,
 * and the label passes mouse events through to the key page beneath it.
 */
#include "ui/controls/ZKeyValueLabel.h"

#include <QPainter>

#include "i18n/LanguageTable.h"
#include "keys/KeyLabelPlacement.h"
#include "keys/KeyMapEntries.h"
#include "settings/KeyFunction.h"
#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"

ZKeyValueLabel::ZKeyValueLabel(QWidget* parent) : QLabel(parent) {
    setObjectName("CLabelUI_KeyValue");
    setAlignment(Qt::AlignCenter);
    // A starting rectangle only: ShowBeside and ShowAt always set the real geometry before
    // showing.
    setGeometry(30, 10, 300, 36);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, SkinColour("Color_LabShortcutKey_Text", 0xffdedede));
    setPalette(colours);
    // The pointer stays "over the key" while it is over the label, so the page under it keeps
    // getting the mouse events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ZKeyValueLabel::ShowBeside(const QRect& option, int areaLeft, const QString& text) {
    setText(text);
    setAccessibleName(text);
    // The geometry depends on the label's current height and the text's advance width; the
    // returned rectangle is used as it is.
    const KeyRect place =
        KeyLabelGeometry({option.x(), option.y(), option.width(), option.height()}, areaLeft,
                         height(), fontMetrics().horizontalAdvance(text));
    setGeometry(place.x, place.y, place.width, place.height);
    show();
    raise();
}

namespace {

// A function list wraps into columns of this many lines.
constexpr std::size_t kLinesPerColumn = 5;
// Added as right padding to every column except the last, both in the HTML and in the width sum.
constexpr int kColumnGap = 18;
// Room above and below the text for the normal label, counted twice in the height.
constexpr int kLineRoom = 12;
// A one-line label's height.
constexpr int kLineLabelHeight = 36;
// The compact label: room around the text, and the least width its rounded ends need.
constexpr int kCompactTextRoom = 20;
constexpr int kCompactLineRoom = 4;
constexpr int kCompactMinWidth = 40;

KeyRect ToKeyRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

QSize ZKeyValueLabel::SetFunctionText(const QString& text) {
    std::vector<std::string> parts;
    for (const QString& part : text.split(" / ")) {
        parts.push_back(part.toStdString());
    }
    // Each column holds at most kLinesPerColumn lines, so the tallest column gives the row count
    // used for the height below.
    const auto columns = TextColumns(parts, kLinesPerColumn);
    const QFontMetrics metrics = fontMetrics();
    const int textRoom = m_compact ? kCompactTextRoom : kKeyLabelTextRoom;
    const int minWidth = m_compact ? kCompactMinWidth : kKeyLabelMinWidth;
    const int lineRoom = m_compact ? kCompactLineRoom : kLineRoom;
    setAccessibleName(text);
    // One function: plain text, so characters such as "<" show literally and no table is built.
    if (columns.size() <= 1 && parts.size() <= 1) {
        setTextFormat(Qt::PlainText);
        setText(text);
        // A fixed height: the label's own height may still be that of a list shown before.
        return {std::max(metrics.horizontalAdvance(text) + textRoom, minWidth),
                m_compact ? metrics.height() + 2 * lineRoom : kLineLabelHeight};
    }
    // Several functions: a line each, in columns side by side.
    QString html = "<table cellspacing=0 cellpadding=0><tr>";
    int width = 0;
    std::size_t rows = 0;
    for (const auto& column : columns) {
        int columnWidth = 0;
        QStringList lines;
        for (const std::string& line : column) {
            const QString shown = QString::fromStdString(line);
            columnWidth = std::max(columnWidth, metrics.horizontalAdvance(shown));
            // Escaped because the label is set as rich text; the width is measured on the
            // unescaped text.
            lines << shown.toHtmlEscaped();
        }
        html += QString("<td style=\"padding-right:%1px\">%2</td>")
                    .arg(&column == &columns.back() ? 0 : kColumnGap)
                    .arg(lines.join("<br>"));
        // Example: two columns 80 and 60 pixels wide give 80 + 18 + 60 = 158, before textRoom is
        // added.
        width += columnWidth + (&column == &columns.back() ? 0 : kColumnGap);
        rows = std::max(rows, column.size());
    }
    html += "</tr></table>";
    setTextFormat(Qt::RichText);
    setText(html);
    // Example: five rows at a line spacing of 16 on a normal label give 5 * 16 + 2 * 12 = 104
    // pixels high.
    return {std::max(width + textRoom, minWidth),
            static_cast<int>(rows) * metrics.lineSpacing() + lineRoom * 2};
}

void ZKeyValueLabel::ShowAt(const QRect& key, const std::vector<QRect>& keys, const QString& text) {
    const QSize size = SetFunctionText(text);
    std::vector<KeyRect> others;
    for (const QRect& r : keys) {
        others.push_back(ToKeyRect(r));
    }
    // Without a parent the bounds are just the label's own size at the origin.
    const QRect bounds = parentWidget() != nullptr ? parentWidget()->rect() : QRect(QPoint(), size);
    const KeyRect place = PlaceKeyLabel(ToKeyRect(key), others, ToKeyRect(bounds), size.width(),
                                        size.height(), 20);
    setGeometry(place.x, place.y, place.width, place.height);
    show();
    raise();
}

QString ZKeyValueLabel::FunctionText(const KeyFunction& record) {
    return QString::fromStdString(
        KeyFunctionText(record, [](const std::string& source) { return Translate(source); }));
}

void ZKeyValueLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        // The 20-pixel side margins keep the image's rounded ends unstretched while the middle
        // stretches to the label's width.
        UiSkin::DrawNinePatch(painter, rect(), UiSkin::Pixmap("UI\\EKeyV.png"),
                              QMargins(20, 0, 20, 0));
    }
    QLabel::paintEvent(event);
}
