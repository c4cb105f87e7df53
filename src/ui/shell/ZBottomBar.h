// The main window's bottom bar: the current device, the device list button, the battery
// level and the Bluetooth mark.
#pragma once

#include <QWidget>

class QLabel;

class ZBottomBar : public QWidget {
    Q_OBJECT

public:
    explicit ZBottomBar(QWidget* parent);

    // "<name>(<connected>)" and the marks the device has.
    void ShowDevice(const QString& name, bool battery, bool bluetooth);
    void ShowBattery(int percent);
    void Clear();
    QWidget* DeviceListButton() const { return m_openList; }

signals:
    void DeviceListClicked();

private:
    QLabel* m_device;
    QWidget* m_openList;
    QLabel* m_bluetooth;
    QLabel* m_battery;
    QLabel* m_batteryIcon;
};
