// The label that shows a key's function next to the key while the pointer is over it: the
// skin's "UI\EKeyV.png" behind the text, as wide as the text plus 40 and at least 152 pixels.
#pragma once

#include <QLabel>

#include <vector>

struct KeyFunction;

class ZKeyValueLabel : public QLabel {
    Q_OBJECT

public:
    explicit ZKeyValueLabel(QWidget* parent);

    // Places the label beside `option` (its rectangle in the label's parent), with the picture
    // area's left edge at `areaLeft` in the same coordinates, shows `text` and the label.
    void ShowBeside(const QRect& option, int areaLeft, const QString& text);
    // Shows `text` beside `key` where it covers none of `keys` (the key itself included) and
    // stays inside the parent; all rectangles in the parent's coordinates.
    void ShowAt(const QRect& key, const std::vector<QRect>& keys, const QString& text);

    // Sets a function text; a list of functions (" / " between them) is set one a line, in
    // columns of a few lines. Returns the size the label needs for it.
    QSize SetFunctionText(const QString& text);

    // Sets texts in a smaller box (less room around the text, no least width): for labels
    // shown beside every key at once, where the room between keys is short.
    void SetCompact(bool compact) { m_compact = compact; }

    // The display text of a key function in the current language, the custom name included.
    static QString FunctionText(const KeyFunction& record);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_compact = false;
};
