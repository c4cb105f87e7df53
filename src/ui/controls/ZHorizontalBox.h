// A page body laid out left to right.
#pragma once

#include <QHBoxLayout>
#include <QWidget>

class ZHorizontalBox : public QWidget {
    Q_OBJECT

public:
    explicit ZHorizontalBox(QWidget* parent = nullptr, int spacing = 0);
    QHBoxLayout* Layout() const { return m_layout; }
    void Add(QWidget* child, int stretch = 0) { m_layout->addWidget(child, stretch); }

private:
    QHBoxLayout* m_layout;
};
