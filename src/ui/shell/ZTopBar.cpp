/*
 * Builds the main window's 56-pixel top bar and turns its clicks into signals; it holds no window
 * or profile logic of its own. The profile list keeps the all-programs entry at row 0 with an
 * empty path, and application i at row i + 1 with its path as item data. SetProfiles, the
 * activation handler, the delete button and CurrentPath all read the choice from that data. The
 * delete button is enabled only while an application row is chosen. SetMaximised receives the
 * window state and swaps the maximise and restore buttons, which occupy the same place.
 */
#include "ui/shell/ZTopBar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "settings/AppConfig.h"
#include "ui/controls/UiAppIcon.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZComboUI.h"

ZTopBar::ZTopBar(QWidget* parent, const QIcon& logo) : QWidget(parent) {
    setObjectName("ZMainFrame2_TopBar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    // There is no right margin, so the window buttons reach the bar's right edge.
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(10);

    auto* logoLabel = new QLabel(this);
    logoLabel->setPixmap(logo.pixmap(28, 28));
    row->addWidget(logoLabel);
    auto* brand = new QLabel(QString::fromStdString(AppConfig::Instance().GetWndTitle()), this);
    brand->setObjectName("ZMainFrame2_Brand");
    row->addWidget(brand);
    row->addSpacing(40);

    // The icon of the application whose profile is shown.
    auto* appName = new QLabel(this);
    appName->setObjectName("CLabelUI_AppName");
    appName->setFixedSize(24, 24);
    row->addWidget(appName);
    m_apps = new ZComboUI(this);
    m_apps->setObjectName("CComboUI_AppList");
    m_apps->setMinimumWidth(260);
    m_apps->setIconSize(QSize(20, 20));
    row->addWidget(m_apps);
    // Qt emits activated only on a user choice, not on setCurrentIndex, so SetProfiles never emits
    // ProfileChosen.
    connect(m_apps, &QComboBox::activated, this, [this](int item) {
        const QString path = m_apps->itemData(item).toString();
        m_delete->setEnabled(!path.isEmpty());
        emit ProfileChosen(path);
    });

    m_add = new QPushButton("+", this);
    m_add->setObjectName("CButtonUI_AddApp");
    m_add->setCursor(Qt::PointingHandCursor);
    UiText::SetToolTip(m_add, "添加应用程序");
    UiText::SetAccessibleName(m_add, "添加应用程序");
    connect(m_add, &QPushButton::clicked, this, &ZTopBar::AddClicked);
    row->addWidget(m_add);
    m_delete = new QPushButton(QString::fromUtf8("\u2212"), this);
    m_delete->setObjectName("CButtonUI_DeleApp");
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setEnabled(false);
    UiText::SetToolTip(m_delete, "删除应用程序");
    UiText::SetAccessibleName(m_delete, "删除应用程序");
    // The path is read again at click time; with the all-programs row chosen, nothing is emitted.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        const QString path = m_apps->currentData().toString();
        if (!path.isEmpty()) {
            emit DeleteClicked(path);
        }
    });
    row->addWidget(m_delete);
    row->addStretch(1);

    // The buttons are the same height as the bar, so they fill it from top to bottom.
    const QSize buttonSize(46, 56);
    auto* minimise = new QPushButton(QString::fromUtf8("\u2013"), this);
    minimise->setObjectName("CButtonUI_Min");
    m_maximise = new QPushButton(QString::fromUtf8("\u25A1"), this);
    m_maximise->setObjectName("CButtonUI_Max");
    m_restore = new QPushButton(QString::fromUtf8("\u2750"), this);
    m_restore->setObjectName("CButtonUI_Restore");
    // Restore starts hidden, and SetMaximised shows exactly one of maximise and restore.
    m_restore->hide();
    auto* close = MakeImageButton(this, "CButtonUI_Close", "Login\\btn_close.png",
                                  "Login\\btn_close_hot.png", buttonSize);
    for (QPushButton* button : {minimise, m_maximise, m_restore}) {
        button->setFixedSize(buttonSize);
        row->addWidget(button);
    }
    // Close is added after the loop, so it stays the rightmost widget.
    row->addWidget(close);
    UiText::SetAccessibleName(minimise, "最小化");
    UiText::SetAccessibleName(m_maximise, "最大化");
    UiText::SetAccessibleName(m_restore, "还原");
    UiText::SetAccessibleName(close, "关闭");
    connect(minimise, &QPushButton::clicked, this, &ZTopBar::MinimiseClicked);
    connect(m_maximise, &QPushButton::clicked, this, &ZTopBar::MaximiseClicked);
    connect(m_restore, &QPushButton::clicked, this, &ZTopBar::RestoreClicked);
    connect(close, &QPushButton::clicked, this, &ZTopBar::CloseClicked);
}

void ZTopBar::SetProfiles(bool haveDevice, const std::vector<std::string>& appPaths, int current) {
    // The list is rebuilt from scratch on each call, so no rows from an earlier device remain.
    m_apps->clear();
    m_apps->addItem(UiText::Tr("所有程序"), QString());
    m_apps->setEnabled(haveDevice);
    m_add->setEnabled(haveDevice);
    for (std::size_t i = 0; i < appPaths.size(); ++i) {
        const QString path = QString::fromStdString(appPaths[i]);
        // The row shows only the file name and the application's icon; the full path is both its
        // item data and its tooltip.
        m_apps->addItem(UiAppIcon::Of(appPaths[i]), QFileInfo(path).fileName(), path);
        m_apps->setItemData(static_cast<int>(i) + 1, path, Qt::ToolTipRole);
    }
    // A current of -1 selects row 0, the all-programs entry; a current of 2 selects row 3, which
    // is appPaths[2].
    m_apps->setCurrentIndex(current + 1);
    // Delete needs both a device and a real application row; all-programs cannot be deleted.
    m_delete->setEnabled(haveDevice && current >= 0);
}

// Disables the list and both buttons, leaving only the all-programs row.
void ZTopBar::ClearProfiles() { SetProfiles(false, {}, -1); }

// Returns an empty string when row 0 or no row is chosen.
std::string ZTopBar::CurrentPath() const { return m_apps->currentData().toString().toStdString(); }

void ZTopBar::SetMaximised(bool maximised) {
    m_maximise->setVisible(!maximised);
    m_restore->setVisible(maximised);
}
