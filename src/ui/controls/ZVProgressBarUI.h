// A vertical progress bar that fills from the bottom; it shows the pen's pressure, and a
// mark at the peak of the last stroke.
#pragma once

#include "ui/controls/ZProgress.h"

class ZVProgressBarUI : public ZProgress {
    Q_OBJECT

public:
    explicit ZVProgressBarUI(QWidget* parent = nullptr);

    // A line across the bar at `value`; 0 or below removes it.
    void SetMark(int value);
    int Mark() const { return m_mark; }

protected:
    QRect FilledRect(const QRect& area) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mark = 0;
};
