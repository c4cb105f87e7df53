// A label that wraps its text over several lines only when it does not fit on one; rich
// text is drawn as such.
#pragma once

#include <QLabel>

class CMultilineLableUI : public QLabel {
    Q_OBJECT

public:
    explicit CMultilineLableUI(QWidget* parent = nullptr, const QString& text = QString());

    // Sets the text and decides again whether it needs several lines.
    void SetText(const QString& text);
    void SetRich(bool rich);
    // True when the current text needs more than one line at the current width.
    bool IsWrapped() const { return wordWrap(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateWrap();
};
