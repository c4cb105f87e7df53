// A vertical progress bar that fills from the bottom; it shows the pen's pressure.
#pragma once

#include "ui/ZProgress.h"

class ZVProgressBarUI : public ZProgress {
    Q_OBJECT

public:
    explicit ZVProgressBarUI(QWidget* parent = nullptr);

protected:
    QRect FilledRect(const QRect& area) const override;
};
