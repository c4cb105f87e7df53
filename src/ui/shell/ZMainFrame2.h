// The main window: left bar (page choice), top bar (application profiles), bottom bar
// (device, battery, Bluetooth), and the switch between the "no device" page and the device
// pages. It is also the program's switchboard: driver and companion messages, hub messages,
// the tray icon and a second copy's show request all arrive here. The program lives in the
// tray, where closing the window only hides it; without a tray, closing it ends the program.
#pragma once

#include <QPointer>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

#include "app/ICmdMsgHandler.h"
#include "app/ITimer.h"
#include "app/TimerSlot.h"
#include "platform/qt/QtDisplays.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/dialogs/ZBaseDialog.h"

class QStackedWidget;
class ZBottomBar;
class ZDevListPanel;
class ZDigitalPenPage;
class ZDigitalPlatePage;
class ZDisconnectedPage;
class ZKeyOverlays;
class ZKeySettingPanel2;
class ZKeyboardPage;
class ZScreenCalibrateDlg;
class ZUndoBar;
class ZLazyPage;
class ZLeftBar;
class ZMenuUI;
class ZTopBar;
class ZSystemTabPage;
class ZUpdateDlg;
namespace syspage {
class ShowHotKey;
}

class ZMainFrame2 : public ZBaseDialog, public ICmdMsgHandler, public ITimer {
    Q_OBJECT

public:
    // The show request a second copy posts to the first copy's window.
    static constexpr std::uint32_t kShowRequest = 1064;
    // Magic data word of the companion server's messages.
    static constexpr std::uint64_t kCompanionMagic = 20200227;
    // The tray menu and its exit item.
    static constexpr int kTrayMenuId = 1024;
    static constexpr int kTrayOpenItem = 1;
    static constexpr int kTrayExitItem = 2;

    enum Page { kKeyboardPage = 0, kTabletPage = 1, kPenPage = 2, kSystemPage = 3 };
    static_assert(kPenPage == 2, "the page layout and the left bar number the pages alike");

    explicit ZMainFrame2(MainFrameServices services);
    ~ZMainFrame2() override;

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    void OnTimer(std::uint32_t timerId, std::uint64_t timeMs) override;

    // Shows the window the way it was last (maximised the first time), in front.
    void ShowWindow();
    // The tray menu's exit: open dialogs close, the window closes and the program ends.
    void Exit();
    // The show request of a second copy: a hidden or minimised window comes back as it was.
    void OnShowRequest();

    platform::EndpointHandle Endpoint() const;
    QSystemTrayIcon* TrayIcon() const { return m_tray.get(); }
    bool IsOnline() const { return m_online; }
    int OuterIndex() const;
    int PageIndex() const;
    // The pages, built now if they were not yet (they are built when first shown).
    ZDigitalPenPage* PenPage() const;
    ZDigitalPlatePage* PlatePage() const;
    ZKeyboardPage* KeyboardPage() const;
    ZSystemTabPage* SystemPage() const;
    ZUpdateDlg* UpdateDialog() const { return m_updateDlg.get(); }
    ZScreenCalibrateDlg* Calibration() const { return m_calibration.get(); }
    ZKeyOverlays* Overlays() const { return m_overlays.get(); }

    // Timer ids of the four timers, for tests.
    std::uint32_t UpdateTimerId() const { return m_updateTimer.Id(); }
    std::uint32_t BatteryTimerId() const { return m_batteryTimer.Id(); }

signals:
    // The window closed for good (exit); the program's loop ends.
    void Finished();

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Enter acts on the focused button only (the window has no default button); Escape
    // closes the topmost panel.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tray tip: the brand, and what is known of the driver while no device is there.
    void UpdateTrayTip();
    // The window's content, built once, before the window is first shown.
    void BuildContent();
    QWidget* BuildDeviceContent(QWidget* parent);
    // The content shows the current device, or the "no device" page.
    void ShowDevice();
    void ShowNoDevice();
    void BuildTray();
    void ChooseProfile(const std::string& appPath);

    void OnEndpointMessage(const platform::EndpointMessage& message);
    // Closes what was opened for a device that stopped being the current one.
    void EndWhatLeftWithItsDevice(const std::string& name);
    void OnDevConnected();
    void OnDevDisconnected();
    void RefreshAppCombo(const std::string& selectPath = {});
    // A change the document could not save: said in a box that does not block the window
    // (one box, its text replaced by a later failure).
    void ShowSaveFailure(const std::string& reason);
    // The offer to undo a replacement of the settings: shown while the core offers it.
    void PlaceUndoBar();
    void OpenDeviceList();
    void AddApplication();
    void OfferUpdate(const Json::Value& payload);
    void SelectPage(Page page);
    void OpenCalibration(const platform::Rect& monitor);
    // The page, with the content around it, built now if it was not yet.
    void BuildPage(Page page) const;
    void EnsureKeyEditor();
    void PlaceKeyEditor();
    void SetTrayIcon(bool online);
    const QIcon& OnlineIcon();
    std::string DisplayName(const ZDevInfo& info) const;
    // Open dialogs close, the driver hears goodbye and the program's loop ends.
    void EndProgram();
    void Teardown();

    MainFrameServices m_services;
    std::unique_ptr<platform::IEndpoint> m_endpoint;
    // The global key that shows this window, registered as the window is made.
    std::unique_ptr<syspage::ShowHotKey> m_showKey;

    QWidget* m_root = nullptr;
    Page m_startPage = kPenPage;
    int m_powerRate = -1;  // the current device's last battery report
    QStackedWidget* m_outer = nullptr;
    QStackedWidget* m_pages = nullptr;
    ZLazyPage* m_deviceSlot = nullptr;
    std::array<ZLazyPage*, 4> m_pageSlots{};
    ZDisconnectedPage* m_disconnected = nullptr;
    ZDigitalPenPage* m_penPage = nullptr;
    ZDigitalPlatePage* m_platePage = nullptr;
    ZKeyboardPage* m_keyboardPage = nullptr;
    platform::qt::QtDisplays m_displays;
    std::unique_ptr<ZScreenCalibrateDlg> m_calibration;
    std::unique_ptr<ZKeyOverlays> m_overlays;
    ZTopBar* m_topBar = nullptr;
    ZLeftBar* m_leftBar = nullptr;
    ZBottomBar* m_bottomBar = nullptr;
    ZSystemTabPage* m_systemPage = nullptr;
    std::unique_ptr<ZUpdateDlg> m_updateDlg;
    QPointer<ZDevListPanel> m_devList;
    ZKeySettingPanel2* m_keyEditor = nullptr;
    ZUndoBar* m_undoBar = nullptr;
    bool m_undoOffered = false;

    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<ZMenuUI> m_trayMenu;
    QIcon m_onlineIcon;
    QIcon m_offlineIcon;
    bool m_online = false;

    TimerSlot m_updateTimer;     // A: the silent update check, once
    TimerSlot m_batteryTimer;    // B: battery level of a wireless device
    TimerSlot m_companionTimer;  // C: the companion server runs and knows this window
    TimerSlot m_displayTimer;    // D: a display change settles, once

    bool m_wasMaximised = false;
    bool m_shownBefore = false;
    bool m_exiting = false;
    bool m_tornDown = false;
};
