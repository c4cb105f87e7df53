// An option button that paints a status image cut from a larger picture (the express-key
// pictures).
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class EKButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit EKButton(QWidget* parent = nullptr);

    // The picture and the parts of it shown in the normal, hot and selected states.
    void SetStatusImage(const QPixmap& picture, const QRect& normal, const QRect& hot,
                        const QRect& selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_picture;
    QRect m_normal;
    QRect m_hot;
    QRect m_selected;
    bool m_hover = false;
};
