/*
 * Runs the system page's backup tab: export, import and reset buttons, and a list of automatic
 * backups with a Restore button. Each action calls an optional SysPageServices callback and does
 * nothing when that callback is absent. An import, restore or reset that succeeds posts
 * "DevConfigChanged", reloads the list and reports through m_showMessage. A failure reports the
 * translated failure text followed by the service's reason. Each list row keeps its backup's path
 * in column 0's Qt::UserRole, which RestoreBackup reads back.
 */
#include "ui/pages/system/ZSysBackupTab.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/CmdMsgHub.h"
#include "system/SysSettingRules.h"
#include "ui/controls/UiDialogs.h"
#include "ui/controls/UiText.h"
#include "ui/pages/system/SysPageWidgets.h"

ZSysBackupTab::ZSysBackupTab(QWidget* parent, const SysPageServices& services,
                             std::function<void(const QString&)> showMessage)
    : QWidget(parent), m_services(services), m_showMessage(std::move(showMessage)) {
    setObjectName("ZSysSettingPage_Tab_Backups");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    auto* description =
        syspage::Named(new QLabel(this), "ZSysSettingPage_CLabelUI_BackupDesc",
                       "备份包含该设备的所有设置。您可以在本机或其他电脑随时恢复这些设置。");
    description->setWordWrap(true);
    column->addWidget(description);
    auto* row = new QHBoxLayout;
    auto* save = syspage::MakeButton(this, "ZSysSettingPage_CButtonUI_SaveConfig", "导出配置");
    auto* load = syspage::MakeButton(this, "ZSysSettingPage_CButtonUI_LoadConfig", "导入配置");
    auto* reset = syspage::MakeButton(this, "ZSysSettingPage_CButtonUI_DefaultConfig", "默认配置");
    row->addWidget(save);
    row->addWidget(load);
    row->addWidget(reset);
    row->addStretch(1);
    column->addLayout(row);

    column->addSpacing(8);
    column->addWidget(syspage::Heading(this, "ZSysSettingPage_CLabelUI_AutoBackups", "自动备份"));
    m_backups = new QTreeWidget(this);
    m_backups->setObjectName("ZSysSettingPage_CListUI_Backups");
    UiText::SetAccessibleName(m_backups, "自动备份");
    m_backups->setRootIsDecorated(false);
    m_backups->setColumnCount(3);
    m_backups->setHeaderLabels({UiText::Tr("日期"), UiText::Tr("时间"), UiText::Tr("大小")});
    m_backups->setColumnWidth(0, 140);
    m_backups->setColumnWidth(1, 110);
    m_backups->setMinimumHeight(160);
    m_backups->setMaximumHeight(300);
    m_backups->setStyleSheet(
        "QTreeWidget { color: #d0d0d0; background: #242424; border: 1px solid #444444; }"
        "QTreeWidget::item { padding: 5px 2px; }"
        "QTreeWidget::item:selected { background: #F75D1F; color: white; }"
        "QHeaderView::section { color: #b3b3b3; background: #2b2b2b; border: none;"
        " padding: 4px; }");
    column->addWidget(m_backups);
    auto* restoreRow = new QHBoxLayout;
    m_restore = syspage::MakeButton(this, "ZSysSettingPage_CButtonUI_RestoreBackup", "恢复");
    // Restore stays disabled until a row is selected. Refresh disables it again because clearing
    // the list drops the selection.
    m_restore->setEnabled(false);
    restoreRow->addWidget(m_restore);
    restoreRow->addStretch(1);
    column->addLayout(restoreRow);
    column->addStretch(1);
    // The Restore button follows whether there is a current item.
    connect(m_backups, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(m_backups->currentItem() != nullptr); });
    connect(m_restore, &QPushButton::clicked, this, &ZSysBackupTab::RestoreBackup);
    connect(save, &QPushButton::clicked, this, &ZSysBackupTab::Export);
    connect(load, &QPushButton::clicked, this, &ZSysBackupTab::Import);
    connect(reset, &QPushButton::clicked, this, &ZSysBackupTab::Reset);
}

// An injected chooser takes precedence over the real dialog, which filters for "*.ek". An empty
// result means the choice was cancelled, and both callers then stop.
QString ZSysBackupTab::ChooseFile(bool save) {
    if (m_services.chooseBackupFile) {
        return m_services.chooseBackupFile(save);
    }
    const QString filter = "(*.ek)";
    return UiDialogs::ChooseFile(this, UiText::Tr(save ? "导出配置" : "导入配置"), save, filter);
}

void ZSysBackupTab::Export() {
    const QString chosen = ChooseFile(true);
    if (chosen.isEmpty() || !m_services.exportSettings) {
        return;
    }
    // The chosen name passes through syspage::BackupFilePath before export. Import uses the chosen
    // name as it is.
    const std::string path = syspage::BackupFilePath(chosen.toStdString());
    std::string reason;
    if (!m_services.exportSettings(path, &reason)) {
        // The failure text is the translated prefix, two spaces, then the service's reason.
        m_showMessage(UiText::Tr("导出失败") + "  " + QString::fromStdString(reason));
        return;
    }
    m_showMessage(UiText::Tr("导出成功"));
}

void ZSysBackupTab::Import() {
    const QString chosen = ChooseFile(false);
    if (chosen.isEmpty() || !m_services.importSettings) {
        return;
    }
    std::string reason;
    if (!m_services.importSettings(chosen.toStdString(), &reason)) {
        m_showMessage(UiText::Tr("导入失败") + "  " + QString::fromStdString(reason));
        return;
    }
    // "DevConfigChanged" is one of the messages on which ZPressurePage::OnCmdMsg reloads its
    // curve.
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    Refresh();
    m_showMessage(UiText::Tr("导入成功"));
}

void ZSysBackupTab::Refresh() {
    // Guards against a call made before the list widget exists.
    if (m_backups == nullptr) {
        return;
    }
    m_backups->clear();
    m_restore->setEnabled(false);
    if (!m_services.listBackups) {
        return;
    }
    // Rows appear in the order listBackups returns them. The time is shown in the locale's short
    // date and time formats, and the size through formattedDataSize.
    for (const SysPageServices::Backup& backup : m_services.listBackups()) {
        const QDateTime when = QDateTime::fromSecsSinceEpoch(backup.time);
        auto* item =
            new QTreeWidgetItem({QLocale().toString(when.date(), QLocale::ShortFormat),
                                 QLocale().toString(when.time(), QLocale::ShortFormat),
                                 QLocale().formattedDataSize(static_cast<qint64>(backup.size))});
        // The path lives in a hidden role of column 0, not in any visible column.
        item->setData(0, Qt::UserRole, QString::fromStdString(backup.path));
        m_backups->addTopLevelItem(item);
    }
}

void ZSysBackupTab::RestoreBackup() {
    const QTreeWidgetItem* item = m_backups->currentItem();
    if (item == nullptr || !m_services.restoreBackup) {
        return;
    }
    std::string reason;
    if (!m_services.restoreBackup(item->data(0, Qt::UserRole).toString().toStdString(), &reason)) {
        m_showMessage(UiText::Tr("导入失败") + "  " + QString::fromStdString(reason));
        // The list is read again on failure too, so it shows what listBackups reports now and
        // Restore is disabled again.
        Refresh();
        return;
    }
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    Refresh();
    m_showMessage(UiText::Tr("导入成功"));
}

void ZSysBackupTab::Reset() {
    // No confirmation is asked here: a click runs the reset callback at once.
    if (!m_services.resetSettings) {
        return;
    }
    std::string reason;
    if (!m_services.resetSettings(&reason)) {
        m_showMessage(UiText::Tr("恢复默认设置失败") + "  " + QString::fromStdString(reason));
        return;
    }
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    Refresh();
    m_showMessage(UiText::Tr("恢复默认设置成功"));
}
