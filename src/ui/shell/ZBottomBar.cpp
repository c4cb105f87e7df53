/*
 * Lays out the bottom bar as one row: device label, device-list button, a stretch, then the
 * Bluetooth mark, battery percentage and battery icon. ShowDevice fills the label and shows only
 * the marks the device has, and ShowBattery changes the percentage text. Clear empties the label
 * and hides all three marks. The constructor ends with Clear, so the bar starts with no device. A
 * click on the list button is forwarded as DeviceListClicked.
 */
#include "ui/shell/ZBottomBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "settings/AppConfig.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"

ZBottomBar::ZBottomBar(QWidget* parent) : QWidget(parent) {
    setObjectName("ZMainFrame2_BottomBar");
    // A plain QWidget subclass paints its style-sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);

    m_device = new QLabel(this);
    m_device->setObjectName("CLableUI_MyDev");
    // The shipped colour is black, made for a light bar; on the dark bar the light text stays.
    const QColor text = QColor::fromRgba(AppConfig::Instance().GetColor("Color_BottomBar_Lab_Text"));
    // Example: the shipped black 0xff000000 has gray level 0, so it is skipped and the style
    // sheet's light QLabel colour stays. A value of 0 has alpha 0 and is skipped too. Only colours
    // lighter than 96 on qGray's 0–255 scale replace it.
    if (text.alpha() != 0 && qGray(text.rgb()) > 96) {
        m_device->setStyleSheet(QString("color: %1;").arg(text.name(QColor::HexArgb)));
    }
    row->addWidget(m_device);
    auto* open = new QPushButton(QString::fromUtf8("\u25B4"), this);
    open->setObjectName("CButtonUI_OpenDevList");
    open->setCursor(Qt::PointingHandCursor);
    UiText::SetToolTip(open, "选择您的设备");
    UiText::SetAccessibleName(open, "选择您的设备");
    connect(open, &QPushButton::clicked, this, &ZBottomBar::DeviceListClicked);
    m_openList = open;
    row->addWidget(open);
    row->addStretch(1);

    m_bluetooth = new QLabel(this);
    m_bluetooth->setObjectName("CLableUI_Bluetooth");
    m_bluetooth->setPixmap(UiSkin::Pixmap("UI\\Bluetooth.png"));
    row->addWidget(m_bluetooth);
    m_battery = new QLabel(this);
    m_battery->setObjectName("CLableUI_Battery");
    row->addWidget(m_battery);
    m_batteryIcon = new QLabel(this);
    m_batteryIcon->setObjectName("CLableUI_BatteryIcon");
    // The battery picture is set once here; ShowBattery changes only the text beside it.
    m_batteryIcon->setPixmap(UiSkin::Pixmap("UI\\battery_100.png"));
    row->addWidget(m_batteryIcon);
    Clear();
}

void ZBottomBar::ShowDevice(const QString& name, bool battery, bool bluetooth) {
    m_device->setText(name + "(" + UiText::Tr("设备已连接") + ")");
    m_device->adjustSize();
    m_battery->setVisible(battery);
    m_batteryIcon->setVisible(battery);
    m_bluetooth->setVisible(bluetooth);
}

// "%%" prints a literal percent sign, so 57 gives "57%". The value is not range-checked, so -1
// shows "-1%".
void ZBottomBar::ShowBattery(int percent) { m_battery->setText(QString::asprintf("%d%%", percent)); }

void ZBottomBar::Clear() {
    m_device->clear();
    m_battery->hide();
    m_batteryIcon->hide();
    m_bluetooth->hide();
}
