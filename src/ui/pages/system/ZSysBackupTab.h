// The system page's backup tab: export, import and reset of the tablet settings, and the
// automatic backups with "Restore".
#pragma once

#include <QWidget>

#include <functional>

#include "ui/pages/system/SysPageServices.h"

class QPushButton;
class QTreeWidget;

class ZSysBackupTab : public QWidget {
    Q_OBJECT

public:
    // `services` belong to the page and outlive the tab; `showMessage` shows a result.
    ZSysBackupTab(QWidget* parent, const SysPageServices& services,
                  std::function<void(const QString&)> showMessage);

    // The list of automatic backups, read again whenever the tab shows or the file changed.
    void Refresh();

private:
    QString ChooseFile(bool save);
    void Export();
    void Import();
    void Reset();
    void RestoreBackup();

    const SysPageServices& m_services;
    std::function<void(const QString&)> m_showMessage;
    QTreeWidget* m_backups = nullptr;
    QPushButton* m_restore = nullptr;
};
