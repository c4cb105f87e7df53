// An icon drawn scaled into the control.
#pragma once

#include <QIcon>
#include <QWidget>

class ZIConUI : public QWidget {
    Q_OBJECT

public:
    explicit ZIConUI(QWidget* parent = nullptr);
    void SetIcon(const QIcon& icon);
    const QIcon& Icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
