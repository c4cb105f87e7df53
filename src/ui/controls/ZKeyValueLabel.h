// The label that shows a key's function next to the key while the pointer is over it: the
// skin's "UI\EKeyV.png" behind the text, as wide as the text plus 40 and at least 152 pixels.
#pragma once

#include <QLabel>

struct KeyFunction;

class ZKeyValueLabel : public QLabel {
    Q_OBJECT

public:
    explicit ZKeyValueLabel(QWidget* parent);

    // Places the label beside `option` (its rectangle in the label's parent), with the picture
    // area's left edge at `areaLeft` in the same coordinates, shows `text` and the label.
    void ShowBeside(const QRect& option, int areaLeft, const QString& text);

    // The display text of a key function in the current language, the custom name included.
    static QString FunctionText(const KeyFunction& record);

protected:
    void paintEvent(QPaintEvent* event) override;
};
