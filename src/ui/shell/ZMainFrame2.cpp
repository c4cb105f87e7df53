#include "ui/shell/ZMainFrame2.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "cli/CliRequest.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "driver/NoDeviceStatus.h"
#include "settings/AppConfig.h"
#include "system/ShowHotKey.h"
#include "settings/ZSettingsDocument.h"
#include "ui/shell/MainFrameLook.h"
#include "ui/controls/UiAccess.h"
#include "ui/controls/UiDialogs.h"
#include "ui/controls/UiText.h"
#include "ui/dialogs/ZAppListDlg.h"
#include "ui/shell/ZBottomBar.h"
#include "ui/shell/ZDevListPanel.h"
#include "ui/overlays/ZKeyOverlays.h"
#include "ui/controls/ZMenuUI.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/dialogs/ZScreenCalibrateDlg.h"
#include "ui/shell/ZTopBar.h"
#include "ui/shell/ZUndoBar.h"
#include "ui/dialogs/ZUpdateDlg.h"
#include "update/ZUpdateSession.h"

namespace {

constexpr std::uint32_t kUpdateFirstMs = 60000;
constexpr std::uint32_t kBatteryFirstMs = 10000;
constexpr std::uint32_t kBatteryEveryMs = 180000;
constexpr std::uint32_t kCompanionFirstMs = 1000;
constexpr std::uint32_t kCompanionEveryMs = 300000;
constexpr std::uint32_t kDisplaySettleMs = 1000;

}  // namespace

ZMainFrame2::ZMainFrame2(MainFrameServices services)
    : m_services(std::move(services)),
      m_updateTimer(m_services.loop, this),
      m_batteryTimer(m_services.loop, this),
      m_companionTimer(m_services.loop, this),
      m_displayTimer(m_services.loop, this) {
    setObjectName("ZMainFrame2");
    SetMaximiseAllowed(true);
    // Assistive technology hears a program window, not a dialog.
    UiAccess::SetRole(this, QAccessible::Window);
    // Push buttons inside a dialog would make themselves its default button (see eventFilter).
    qApp->installEventFilter(this);
}

ZMainFrame2::~ZMainFrame2() { Teardown(); }

platform::EndpointHandle ZMainFrame2::Endpoint() const {
    return m_endpoint ? m_endpoint->Handle() : 0;
}

void ZMainFrame2::InitSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen != nullptr ? screen->geometry().size() : QSize(1920, 1080);
    const QSize size = (area.width() >= 1200 && area.height() >= 836)
                           ? QSize(1200, 836)
                           : QSize(1000, area.height() - 40);
    resize(size);
    setMinimumSize(size);
    setFont(UiFont(13));
}

void ZMainFrame2::InitWindow() {
    SetCaptionHeight(56);
    const AppConfig& config = AppConfig::Instance();
    setWindowTitle(QString::fromStdString(config.GetWndTitle()));

    // 1. The mark by which a second copy finds this window.
    m_endpoint = m_services.endpoints.Create(
        {{config.GetWndMark(), config.GetWndMarkValue()}}, m_services.loop,
        [this](const platform::EndpointMessage& message) { OnEndpointMessage(message); });

    // 3. The driver's client window and the hub's window.
    DriverSetClientWnd(Endpoint());
    CmdMsgHub::Instance().SetHubWindow(&m_services.loop);

    // 4. Icons and the tray.
    // The online icon is drawn when first needed (a device, or the window's first show).
    const std::string offline = AppConfig::Instance().GetOfflineIcon();
    m_offlineIcon = offline.empty() ? MainFrameLook::ProgramIcon(false) : QIcon(QString::fromStdString(offline));
    BuildTray();
    // The show key works from the start, whether or not the settings page is ever built.
    m_showKey =
        std::make_unique<syspage::ShowHotKey>(m_services.system.hotKey, [this] { ShowWindow(); });
    m_showKey->RegisterStored();
    m_services.system.showHotKey = m_showKey.get();

    // 5. The pen page first.
    SelectPage(kPenPage);

    // Display changes settle for a second before the pages hear of them.
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { m_displayTimer.Start(kDisplaySettleMs); });
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        m_displayTimer.Start(kDisplaySettleMs);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { m_displayTimer.Start(kDisplaySettleMs); });

    // The key value overlays; the group list hears of devices from the start.
    m_overlays = std::make_unique<ZKeyOverlays>(m_services.loop, m_displays);

    // 7. Find or start the driver.
    DriverStartWork();

    // 8. Refresh the profiles and hide; without a tray the window stays, so it is reachable,
    // and so does a window the user asked for (--show).
    PostCmdMsg("MsgType_SkinChanged");
    if (m_services.trayAvailable && !m_services.showAtStart) {
        PostCmdMsg("HideWnd");
    }

    // 9. The timers.
    m_updateTimer.Start(kUpdateFirstMs);
    m_batteryTimer.Start(kBatteryFirstMs);
    m_companionTimer.Start(kCompanionFirstMs);
}

void ZMainFrame2::BuildTray() {
    m_tray = std::make_unique<QSystemTrayIcon>(m_offlineIcon);
    m_tray->setObjectName("ZMainFrame2_Tray");
    UpdateTrayTip();
    m_trayMenu = std::make_unique<ZMenuUI>(nullptr, kTrayMenuId, [this](int menuId, int itemId) {
        if (menuId == kTrayMenuId && itemId == kTrayOpenItem) {
            ShowWindow();
        } else if (menuId == kTrayMenuId && itemId == kTrayExitItem) {
            Exit();
        }
    });
    // Some panels (several Wayland ones) show only the menu and pass no click on the icon: the
    // menu must open the window too.
    QAction* open = m_trayMenu->AddItem(UiText::Tr("打开数位板设置"), kTrayOpenItem, "CMenuItemUI_Open");
    UiText::Set(open, "打开数位板设置");
    QAction* exit = m_trayMenu->AddItem(UiText::Tr("退出"), kTrayExitItem, "CMenuItemUI_Exit");
    UiText::Set(exit, "退出");
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    ShowWindow();
                }
            });
    if (m_services.trayAvailable) {
        m_tray->show();
    }
}

const QIcon& ZMainFrame2::OnlineIcon() {
    if (m_onlineIcon.isNull()) {
        m_onlineIcon = MainFrameLook::ProgramIcon(true);
    }
    return m_onlineIcon;
}

void ZMainFrame2::SetTrayIcon(bool online) {
    m_online = online;
    if (m_tray) {
        m_tray->setIcon(online ? OnlineIcon() : m_offlineIcon);
    }
}

void ZMainFrame2::OnEndpointMessage(const platform::EndpointMessage& message) {
    if (message.message == kShowRequest) {
        OnShowRequest();
        return;
    }
    if (message.message == kCliRequestMessage) {
        if (m_services.commandLineRequest) {
            m_services.commandLineRequest(message.data);
        }
        return;
    }
    if (message.message != platform::kCopyDataMessage) {
        return;
    }
    if (DriverRouteMessage(message)) {
        return;
    }
    if (message.dwData == kCompanionMagic && m_services.companionMessage &&
        m_services.companionMessage(message.dwData, message.data)) {
        PostCmdMsg("UPDATE_LOOPADINFO");
    }
}

void ZMainFrame2::OnShowRequest() {
    // A minimised window comes back the way it was before: maximised or not.
    Qt::WindowStates state = windowState() & ~Qt::WindowMinimized;
    if (m_wasMaximised) {
        state |= Qt::WindowMaximized;
    }
    setWindowState(state);
    show();
    raise();
    activateWindow();
}

void ZMainFrame2::ShowWindow() {
    if (isVisible() && !isMinimized()) {
        show();
    } else if (m_wasMaximised || !m_shownBefore) {
        showMaximized();
    } else {
        showNormal();
    }
    m_shownBefore = true;
    raise();
    activateWindow();
}

void ZMainFrame2::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const bool maximised = isMaximized();
        if (!isMinimized()) {
            m_wasMaximised = maximised;
        }
        if (m_topBar != nullptr) {
            m_topBar->SetMaximised(maximised);
        }
    }
    ZBaseDialog::changeEvent(event);
}

void ZMainFrame2::resizeEvent(QResizeEvent* event) {
    ZBaseDialog::resizeEvent(event);
    PlaceKeyEditor();
    PlaceUndoBar();
}

void ZMainFrame2::closeEvent(QCloseEvent* event) {
    if (!m_exiting) {
        // With a tray, the close button and the window manager's close hide the window and
        // only the tray menu's exit ends the program. Without one nothing else could end it.
        if (m_services.trayAvailable) {
            event->ignore();
            hide();
            return;
        }
        EndProgram();
    }
    ZBaseDialog::closeEvent(event);
}

void ZMainFrame2::Exit() {
    if (m_exiting) {
        return;
    }
    if (m_topBar != nullptr) {
        showMinimized();  // a window never shown has nothing to put away
    }
    EndProgram();
    close();
}

void ZMainFrame2::EndProgram() {
    SendCmdMsg("MsgType_Exit");
    m_exiting = true;
    Teardown();
    emit Finished();
}

void ZMainFrame2::Teardown() {
    if (m_tornDown) {
        return;
    }
    m_tornDown = true;
    m_updateDlg.reset();
    DriverStop();
    m_updateTimer.Stop();
    m_batteryTimer.Stop();
    m_companionTimer.Stop();
    m_displayTimer.Stop();
    if (m_tray) {
        m_tray->hide();
    }
    DriverSetClientWnd(0);
    m_endpoint.reset();
}

void ZMainFrame2::OnTimer(std::uint32_t timerId, std::uint64_t) {
    if (timerId == m_updateTimer.Id()) {
        m_updateTimer.Stop();
        if (m_services.silentUpdateCheck) {
            m_services.silentUpdateCheck();
        }
    } else if (timerId == m_batteryTimer.Id()) {
        if (m_batteryTimer.Interval() != kBatteryEveryMs) {
            m_batteryTimer.Start(kBatteryEveryMs);
        }
        if (CurDevInfo().Has(kDevBattery)) {
            DriverSendCmd(CMD_DRV_QueryPower);
        }
    } else if (timerId == m_companionTimer.Id()) {
        if (m_companionTimer.Interval() != kCompanionEveryMs) {
            m_companionTimer.Start(kCompanionEveryMs);
        }
        if (m_services.ensureCompanion) {
            m_services.ensureCompanion(Endpoint());
        }
    } else if (timerId == m_displayTimer.Id()) {
        m_displayTimer.Stop();
        PostCmdMsg("DisplaySettingsChanged");
    }
}

std::string ZMainFrame2::DisplayName(const ZDevInfo& info) const {
    if (m_services.deviceDisplayName) {
        return m_services.deviceDisplayName(info);
    }
    return info.sProductName.empty() ? info.sDevType : info.sProductName;
}

void ZMainFrame2::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name == "HideWnd") {
        hide();
    } else if (name == "CMD_AddApp") {
        AddApplication();
    } else if (name == "CMD_DeleApp") {
        if (!payload.isString()) {
            return;
        }
        const std::string devType = CurDevInfo().sDevType;
        const int removed = m_services.profiles.RemoveProfile(devType, payload.asString());
        if (removed >= 0 && removed == CurrentProfileIndex()) {
            SetCurrentProfileIndex(-1);
        } else if (removed >= 0 && removed < CurrentProfileIndex()) {
            SetCurrentProfileIndex(CurrentProfileIndex() - 1);  // stay on the same application
        }
        RefreshAppCombo();
        if (removed < 0) {
            return;  // nothing removed (or not saved, which the document has said)
        }
        PostCmdMsg("ConfigIndexChanged");
        DriverSendCmd(CMD_DRV_ReloadConfig);
    } else if (name == "DevConnected") {
        EndWhatLeftWithItsDevice(name);
        OnDevConnected();
    } else if (name == "DevDisConnected") {
        EndWhatLeftWithItsDevice(name);
        OnDevDisconnected();
    } else if (name == "AddOneNewApp") {
        RefreshAppCombo(payload.isObject() && payload["app"].isString() ? payload["app"].asString()
                                                                         : std::string());
    } else if (name == "PowerInfo") {
        m_powerRate = payload.isObject() && payload["PowerRate"].isInt()
                          ? payload["PowerRate"].asInt()
                          : 0;
        if (m_bottomBar != nullptr) {
            m_bottomBar->ShowBattery(m_powerRate);
        }
    } else if (name == "RunAsAdmin") {
        if (m_services.runAsAdmin) {
            m_services.runAsAdmin(payload);
        }
    } else if (name == "ShowCfgWnd") {
        // The calibration covers the screen in front of everything; the window would hide
        // the targets the user is tapping.
        if (!(m_calibration && m_calibration->isVisible())) {
            ShowWindow();
        }
    } else if (name == "AppNeedUpdate") {
        OfferUpdate(payload);
    } else if (name == "InstallNewVersion") {
        Exit();
    } else if (name == "MsgType_SkinChanged" || name == "DevConfigChanged") {
        // An import, a restore or a reset (here or from the command line) may bring other
        // application profiles.
        RefreshAppCombo();
    } else if (name == "UndoOfferChanged") {
        m_undoOffered = payload.isBool() && payload.asBool();
        PlaceUndoBar();
    } else if (name == ZSettingsDocument::kSaveFailedMessage) {
        ShowSaveFailure(payload.isString() ? payload.asString() : std::string());
    } else if (name == "DriverStateChanged") {
        UpdateTrayTip();
    } else if (m_overlays) {
        m_overlays->OnDriverEvent(name, payload);
    }
}

void ZMainFrame2::UpdateTrayTip() {
    if (!m_tray) {
        return;
    }
    QString tip = QString::fromStdString(AppConfig::Instance().GetBrandName());
    const NoDeviceStatusText text = DescribeNoDevice(
        CurrentDriverStatus(), !CurDevInfo().UUID.empty(), CurrentDataPackProblem());
    for (const DriverStatusText& line : {text.driver, text.pack}) {
        if (!line.source.empty()) {
            tip += "\n" + UiText::Tr(line.source) + QString::fromStdString(line.detail);
        }
    }
    m_tray->setToolTip(tip);
}

void ZMainFrame2::EndWhatLeftWithItsDevice(const std::string& name) {
    // The editor's key belongs to the device it was opened for; another device's section is
    // not the place for it. (The calibration and the overlays hear the hub themselves.)
    if (m_keyEditor != nullptr && m_keyEditor->Owner().EndsOn(name)) {
        m_keyEditor->Reset();
    }
}

void ZMainFrame2::OnDevConnected() {
    SetTrayIcon(true);
    UpdateTrayTip();
    m_powerRate = -1;
    RefreshAppCombo();
    ShowDevice();
    if (CurDevInfo().Has(kDevBattery)) {
        DriverSendCmd(CMD_DRV_QueryPower);
    }
}

void ZMainFrame2::OnDevDisconnected() {
    SetTrayIcon(false);
    UpdateTrayTip();
    ShowNoDevice();
}

void ZMainFrame2::RefreshAppCombo(const std::string& selectPath) {
    const std::string devType = CurDevInfo().sDevType;
    if (devType.empty()) {
        if (m_topBar != nullptr) {
            m_topBar->ClearProfiles();
        }
        return;
    }
    const auto apps = m_services.profiles.ListProfiles(devType);
    int current = CurrentProfileIndex();
    if (!selectPath.empty()) {
        const auto it = std::find(apps.begin(), apps.end(), selectPath);
        if (it != apps.end()) {
            current = static_cast<int>(it - apps.begin());
        }
    }
    if (current >= static_cast<int>(apps.size())) {
        current = -1;
    }
    if (current != CurrentProfileIndex()) {
        SetCurrentProfileIndex(current);
        PostCmdMsg("ConfigIndexChanged");
    }
    if (m_topBar != nullptr) {
        m_topBar->SetProfiles(true, apps, current);
    }
}

void ZMainFrame2::ShowSaveFailure(const std::string& reason) {
    auto* box = findChild<QMessageBox*>("ZMainFrame2_SaveFailed");
    if (box == nullptr) {
        box = new QMessageBox(QMessageBox::Warning, windowTitle(), {}, QMessageBox::Ok, this);
        box->setObjectName("ZMainFrame2_SaveFailed");
        box->setStyleSheet(UiDialogs::DialogStyle());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
    }
    box->setText(UiText::Tr("设置未能保存"));
    box->setInformativeText(QString::fromStdString(reason));
    UiText::SetAccessibleName(box, "设置未能保存");
    box->show();
    box->raise();
}

void ZMainFrame2::PlaceUndoBar() {
    if (m_undoBar == nullptr || m_bottomBar == nullptr) {
        return;  // the content is not built: it asks again when it is
    }
    m_undoBar->setVisible(m_undoOffered);
    if (m_undoOffered) {
        m_undoBar->Place(m_bottomBar->geometry());
    }
}

void ZMainFrame2::ChooseProfile(const std::string& appPath) {
    // A mere choice sends the driver nothing: it reads the profile when the application runs.
    int index = -1;
    if (!appPath.empty()) {
        const auto apps = m_services.profiles.ListProfiles(CurDevInfo().sDevType);
        const auto it = std::find(apps.begin(), apps.end(), appPath);
        index = it == apps.end() ? -1 : static_cast<int>(it - apps.begin());
    }
    SetCurrentProfileIndex(index);
    PostCmdMsg("ConfigIndexChanged");
}

void ZMainFrame2::AddApplication() {
    const std::string devType = CurDevInfo().sDevType;
    if (devType.empty()) {
        return;
    }
    std::vector<ZAppListDlg::Entry> entries;
    if (m_services.runningApps) {
        for (auto& [path, icon] : m_services.runningApps()) {
            entries.push_back({path, icon});
        }
    }
    ZAppListDlg dialog(this, std::move(entries), m_services.browseProgram);
    dialog.Create();
    if (dialog.ShowModal() != ZAppListDlg::kChosen) {
        return;
    }
    // A press outside or a hub message ends the list without a choice; a program may also
    // have gone since it was listed.
    const std::string file = dialog.ChosenPath();
    if (file.empty() || !QFileInfo(QString::fromStdString(file)).isFile()) {
        return;
    }
    if (m_services.profiles.AddProfile(devType, file) < 0) {
        return;
    }
    Json::Value payload;
    payload["app"] = file;
    PostCmdMsg("AddOneNewApp", payload);
}

void ZMainFrame2::OfferUpdate(const Json::Value& payload) {
    if (m_services.installerTransfer == nullptr) {
        return;
    }
    update::UpdateOffer offer;
    std::string error;
    if (!update::ReadUpdateOffer(payload, &offer, &error)) {
        AppLog().Write("Update: not offered: " + error);
        return;
    }
    if (!m_updateDlg) {
        m_updateDlg = std::make_unique<ZUpdateDlg>(UpdateDlgServices{
            m_services.loop, *m_services.installerTransfer, AppLog(), m_services.installerFolder,
            m_services.openFile});
    }
    m_updateDlg->ShowUpdate(offer);
}
