// A key on a device picture: a checkable option floated at the key's rectangle of the device
// layout, carrying the key identifier as user data. It draws nothing but its highlight: a thin
// white frame while the pointer is over it, an accent frame while it is the chosen key, and a
// dark veil while it is disabled.
#pragma once

#include <QAbstractButton>

class ZKeyOption : public QAbstractButton {
    Q_OBJECT

public:
    // `rect` is the key's rectangle in the container's coordinates.
    ZKeyOption(QWidget* container, const QString& objectName, const QRect& rect,
               const QString& userData);

    QString UserData() const { return m_userData; }
    // The display text of the key's function: what the label beside the key shows and the
    // name assistive technology reads for the key.
    void SetFunctionText(const QString& text);
    // Which key it is ("Express key 3"), read before the function by assistive technology.
    void SetKeyName(const QString& name);
    QString FunctionText() const { return m_functionText; }
    int BorderWidth() const { return m_border; }

signals:
    // The pointer entered (true) or left (false) the key.
    void Hovered(ZKeyOption* option, bool entered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetBorder(int width);
    void UpdateAccessibleName();

    QString m_userData;
    QString m_functionText;
    QString m_keyName;
    int m_border = 0;
};
