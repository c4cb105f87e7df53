// A one-pixel horizontal rule of a given colour.
#pragma once

#include <QWidget>

class ZHLine : public QWidget {
    Q_OBJECT

public:
    ZHLine(QWidget* parent, const QColor& colour, const QMargins& margins = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
