// A page body laid out top to bottom.
#pragma once

#include <QVBoxLayout>
#include <QWidget>

class ZVerticalBox : public QWidget {
    Q_OBJECT

public:
    explicit ZVerticalBox(QWidget* parent = nullptr, int spacing = 0);
    QVBoxLayout* Layout() const { return m_layout; }
    void Add(QWidget* child, int stretch = 0) { m_layout->addWidget(child, stretch); }

private:
    QVBoxLayout* m_layout;
};
