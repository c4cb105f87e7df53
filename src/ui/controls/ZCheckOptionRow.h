// The options row under a device picture: the skin's "UI\bar_Enable.png" behind a row of
// check options.
#pragma once

#include <QFrame>

#include <string>

class QHBoxLayout;
class ZCheckOption;

class ZCheckOptionRow : public QFrame {
    Q_OBJECT

public:
    ZCheckOptionRow(QWidget* parent, const QString& objectName);

    // Adds a check option at the end of the row.
    ZCheckOption* AddOption(const QString& objectName, const std::string& source);
    // Adds any other control (the speed row of the pen page) at the end of the row.
    void AddWidget(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};
