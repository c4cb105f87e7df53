// A check option of the options rows: the skin's check images ("UI\check_normal.png",
// "UI\check_selected.png") drawn at 0,7,16,23 before the text, in the colour
// "Color_OptionUI_Text", as wide as its text.
#pragma once

#include <QCheckBox>

class ZCheckOption : public QCheckBox {
    Q_OBJECT

public:
    // `source` is the language-table text.
    ZCheckOption(QWidget* parent, const QString& objectName, const std::string& source);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
