// The bar that offers, for a few seconds after the settings were replaced, to bring back
// what was there. It floats in the middle of the window's bottom bar, where it covers no
// control of a page, and only shows the offer; what the undo does is the core's.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

class ZUndoBar : public QFrame {
    Q_OBJECT

public:
    explicit ZUndoBar(QWidget* parent);
    // Centred in `area` (in the parent's coordinates).
    void Place(const QRect& area);

signals:
    void UndoClicked();

private:
    QLabel* m_text = nullptr;
    QPushButton* m_undo = nullptr;
};
