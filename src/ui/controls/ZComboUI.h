// A combo box whose drop list uses the skin's scroll bar.
#pragma once

#include <QComboBox>

class ZComboUI : public QComboBox {
    Q_OBJECT

public:
    explicit ZComboUI(QWidget* parent = nullptr);

    void showPopup() override;

private:
    bool m_listStyled = false;
};
