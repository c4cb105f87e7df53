// The bar that offers, for a few seconds after the settings were replaced, to bring back
// what was there. It floats over the bottom of the window's content and only shows the
// offer; what the undo does is the core's.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

class ZUndoBar : public QFrame {
    Q_OBJECT

public:
    explicit ZUndoBar(QWidget* parent);
    // Centred over the lower edge of `area` (in the parent's coordinates).
    void Place(const QRect& area);

signals:
    void UndoClicked();

private:
    QLabel* m_text = nullptr;
    QPushButton* m_undo = nullptr;
};
