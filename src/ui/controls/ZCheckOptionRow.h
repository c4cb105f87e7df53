// The options row under a device picture: the skin's "UI\bar_Enable.png" behind a row of
// check options. Options that do not fit the width go on to a further line, so that a longer
// translation never squeezes them.
#pragma once

#include <QFrame>

#include <string>
#include <vector>

class ZCheckOption;

class ZCheckOptionRow : public QFrame {
    Q_OBJECT

public:
    ZCheckOptionRow(QWidget* parent, const QString& objectName);

    // Adds a check option at the end of the row.
    ZCheckOption* AddOption(const QString& objectName, const std::string& source);
    // Adds any other control (the speed row of the pen page) at the end of the row.
    void AddWidget(QWidget* widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Texts set while the row was hidden asked nobody for room: the lines are made again.
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // An item shown or hidden rearranges the lines.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the visible items in lines within `width`; returns the height they take.
    int Arrange(int width, bool place) const;
    void Rearrange();

    std::vector<QWidget*> m_items;
};
