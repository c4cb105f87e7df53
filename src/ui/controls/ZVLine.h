// A one-pixel vertical rule of a given colour.
#pragma once

#include <QWidget>

class ZVLine : public QWidget {
    Q_OBJECT

public:
    ZVLine(QWidget* parent, const QColor& colour, const QMargins& margins = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
