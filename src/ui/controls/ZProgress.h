// A horizontal progress bar drawn from a background and a foreground image.
#pragma once

#include <QPixmap>
#include <QWidget>

class ZProgress : public QWidget {
    Q_OBJECT

public:
    explicit ZProgress(QWidget* parent = nullptr);

    void SetImages(const QString& background, const QString& foreground, const QMargins& corners);
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    int Value() const { return m_value; }
    int Maximum() const { return m_maximum; }
    // The filled share of the bar, 0 to 1.
    double Fraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual QRect FilledRect(const QRect& area) const;

    QPixmap m_background;
    QPixmap m_foreground;
    QMargins m_corners;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
};
