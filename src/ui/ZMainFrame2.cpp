/*
 * Main window of the tablet configuration program. CreateUI builds the top bar with the profile
 * combo, an outer stack (disconnected page at 0, device content at 1) and the bottom status bar;
 * InitWindow then wires the message endpoint, driver, tray, screen watching and timers. Commands
 * from buttons, the driver and the tray are posted as named messages and handled in OnCmdMsg,
 * which drives device connect and disconnect and profile add and remove. The closing flags
 * m_exiting and m_tornDown make Exit and Teardown run once, and closing only hides the window
 * until Exit sets m_exiting.
 */
#include "ui/ZMainFrame2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/CmdMsgHub.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "i18n/LanguageTable.h"
#include "settings/AdCarousel.h"
#include "settings/AppConfig.h"
#include "settings/EmbeddedResources.h"
#include "settings/JsonFile.h"
#include "ui/UiSkin.h"
#include "ui/UiText.h"
#include "ui/ZComboUI.h"
#include "ui/ZDevListPanel.h"
#include "ui/ZDisconnectedPage.h"
#include "ui/ZMenuUI.h"
#include "ui/ZPlaceholderPage.h"

namespace {

// The update check fires once after a minute. The battery timer first fires at 10 s and then every
// 3 min, and the companion timer first fires at 1 s and then every 5 min; OnTimer swaps in the
// long interval. Display changes wait 1 s before being reported.
constexpr std::uint32_t kUpdateFirstMs = 60000;
constexpr std::uint32_t kBatteryFirstMs = 10000;
constexpr std::uint32_t kBatteryEveryMs = 180000;
constexpr std::uint32_t kCompanionFirstMs = 1000;
constexpr std::uint32_t kCompanionEveryMs = 300000;
constexpr std::uint32_t kDisplaySettleMs = 1000;

// The device types of tablet keyboards begin with one of these.
bool IsKeyboardType(const std::string& type) {
    // rfind with position 0 only matches at the start, so this is a prefix test: "ORVEX_K10"
    // matches while "X_ORVEX_K" does not.
    return type.rfind("ORVEX_K", 0) == 0 || type.rfind("VELTRA_K", 0) == 0;
}

// The program's icon: a pen stroke on an orange tile; grey while no device is connected.
QIcon PaintedIcon(bool online) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    p.fillPath(tile, online ? QColor(0xF7, 0x5D, 0x1F) : QColor(0x5C, 0x5C, 0x5C));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 44), QPointF(44, 20));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 48), QPointF(20, 44));
    return QIcon(pixmap);
}

// A configured value of 0 counts as unset and takes the fallback. The value is read as 0xAARRGGBB,
// so 0xffb3b3b3 becomes "rgba(179,179,179,255)".
QString Argb(std::uint32_t value, std::uint32_t fallback) {
    const QColor c = QColor::fromRgba(value != 0 ? value : fallback);
    return QString("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Set on the root widget, so the object-name selectors reach every bar and button built beneath
// it.
const char* kStyle = R"(
#ZMainFrame2_Root { background: #2B2B2B; border: 1px solid #1A1A1A; }
#ZMainFrame2_TopBar { background: #1F1F1F; border-bottom: 1px solid #333333; }
#ZMainFrame2_LeftBar { background: #242424; border-right: 1px solid #333333; }
#ZMainFrame2_BottomBar { background: #1F1F1F; border-top: 1px solid #333333; }
#ZMainFrame2_Brand { color: #EFEFEF; font-size: 16px; font-weight: 600; }
#CLabelUI_AppName { color: #B3B3B3; }
QLabel { color: #DEDEDE; }
#ZMainFrame2_LeftBar QPushButton[checkable="true"] { color: #B3B3B3; font-size: 14px;
  text-align: left; padding: 12px 24px; border: none; border-left: 3px solid transparent;
  background: transparent; }
#ZMainFrame2_LeftBar QPushButton[checkable="true"]:hover { color: #FFFFFF; background: #2E2E2E; }
#ZMainFrame2_LeftBar QPushButton[checkable="true"]:checked { color: #FFFFFF; background: #333333;
  border-left: 3px solid #F75D1F; }
#CButtonUI_Mall { color: #F75D1F; background: transparent; border: 1px solid #5C5C5C;
  border-radius: 4px; padding: 6px 12px; }
#CButtonUI_Mall:hover { border-color: #F75D1F; }
#CButtonUI_AddApp, #CButtonUI_DeleApp { color: #DEDEDE; background: #3A3A3A; border: none;
  border-radius: 4px; min-width: 28px; min-height: 28px; font-size: 16px; }
#CButtonUI_AddApp:hover, #CButtonUI_DeleApp:hover { color: #F75D1F; }
#CButtonUI_AddApp:disabled, #CButtonUI_DeleApp:disabled { color: #5C5C5C; }
#CButtonUI_OpenDevList { color: #DEDEDE; background: transparent; border: none; padding: 4px 8px; }
#CButtonUI_OpenDevList:hover { color: #F75D1F; }
#CButtonUI_Min, #CButtonUI_Max, #CButtonUI_Restore { color: #B3B3B3; background: transparent;
  border: none; font-size: 14px; }
#CButtonUI_Min:hover, #CButtonUI_Max:hover, #CButtonUI_Restore:hover { background: #333333; }
)";

}  // namespace

// Only the timers are set up here, all on the services' loop; the widgets come from CreateUI and
// the endpoint, tray and driver link from InitWindow.
ZMainFrame2::ZMainFrame2(MainFrameServices services)
    : m_services(std::move(services)),
      m_updateTimer(m_services.loop, this),
      m_batteryTimer(m_services.loop, this),
      m_companionTimer(m_services.loop, this),
      m_displayTimer(m_services.loop, this) {
    setObjectName("ZMainFrame2");
    SetMaximiseAllowed(true);
}

ZMainFrame2::~ZMainFrame2() { Teardown(); }

// Gives 0 before InitWindow creates the endpoint and after Teardown resets it.
platform::EndpointHandle ZMainFrame2::Endpoint() const {
    return m_endpoint ? m_endpoint->Handle() : 0;
}

// Both dereference stacks built by CreateUI and must not be called before it.
int ZMainFrame2::OuterIndex() const { return m_outer->currentIndex(); }
int ZMainFrame2::PageIndex() const { return m_pages->currentIndex(); }

// The order of the outer stack matters: OnDevConnected and OnDevDisconnected switch by index 1 and
// 0.
QWidget* ZMainFrame2::CreateUI() {
    auto* root = new QWidget(this);
    root->setObjectName("ZMainFrame2_Root");
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(kStyle);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(BuildTopBar(root));

    m_outer = new QStackedWidget(root);
    m_outer->setObjectName("ZMainFrame2_OuterSwitch");
    const AppConfig& config = AppConfig::Instance();
    Json::Value adConfig;
    std::vector<std::uint8_t> bytes;
    // When the archive entry is missing, adConfig stays a null value and the carousel gets it as
    // is; the parse result is not checked.
    if (ExtractFromResourceArchive(kResourceZipSkin, kResourceZipSkinId,
                                   "Images1/UI/ADLoop/AdCfg.js", &bytes)) {
        ParseJsonBytes(std::string(bytes.begin(), bytes.end()), kJsonUtf8, &adConfig);
    }
    // Any non-zero DisableAdPicLoop setting turns the carousel's looping off.
    m_disconnected = new ZDisconnectedPage(
        m_outer, std::make_unique<AdCarousel>(adConfig, RegionCode(),
                                              config.GetDisableAdPicLoop() != 0));
    m_outer->addWidget(m_disconnected);
    m_outer->addWidget(BuildDeviceContent(m_outer));
    column->addWidget(m_outer, 1);
    column->addWidget(BuildBottomBar(root));
    return root;
}

QWidget* ZMainFrame2::BuildTopBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("ZMainFrame2_TopBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(10);

    auto* logo = new QLabel(bar);
    logo->setPixmap(PaintedIcon(true).pixmap(28, 28));
    row->addWidget(logo);
    auto* brand = new QLabel(QString::fromStdString(AppConfig::Instance().GetWndTitle()), bar);
    brand->setObjectName("ZMainFrame2_Brand");
    row->addWidget(brand);
    row->addSpacing(40);

    // The icon of the application whose profile is shown.
    auto* appName = new QLabel(bar);
    appName->setObjectName("CLabelUI_AppName");
    appName->setFixedSize(24, 24);
    row->addWidget(appName);
    // Row 0 is the default profile with empty data, and row i + 1 holds the path of profile i as
    // its data and tooltip.
    m_appCombo = new ZComboUI(bar);
    m_appCombo->setObjectName("CComboUI_AppList");
    m_appCombo->setMinimumWidth(260);
    m_appCombo->setStyleSheet(
        QString("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                " padding: 4px 10px; min-height: 22px; }"
                "QComboBox:hover { border-color: #F75D1F; }"
                "QComboBox QAbstractItemView { color: %1; background: %2; border: 1px solid %3;"
                " selection-background-color: %4; selection-color: %5; outline: none; }")
            .arg(Argb(AppConfig::Instance().GetColor("AppComb_SelectedItemTextColor"), 0xffb3b3b3),
                 Argb(AppConfig::Instance().GetColor("AppComb_ItemBkColor"), 0xff2b2b2b),
                 Argb(AppConfig::Instance().GetColor("AppComb_BorderColor"), 0xff444444),
                 Argb(AppConfig::Instance().GetColor("AppComb_HotItemBkColor"), 0xff2b2b2b),
                 Argb(AppConfig::Instance().GetColor("AppComb_HotItemTextColor"), 0xff00bfd8)));
    row->addWidget(m_appCombo);
    // activated fires only on a user choice, not on setCurrentIndex, so RefreshAppCombo does not
    // re-enter here. The chosen path is looked up in the current profile list; for example,
    // choosing row 3 whose path is apps[2] gives index 2, while row 0 or a path no longer listed
    // gives -1.
    connect(m_appCombo, &QComboBox::activated, this, [this](int item) {
        // Item 0 is the default profile; the others carry their application path.
        const std::string path = m_appCombo->itemData(item).toString().toStdString();
        int index = -1;
        if (!path.empty()) {
            const auto apps = m_services.profiles.ListProfiles(CurDevInfo().sDevType);
            for (std::size_t i = 0; i < apps.size(); ++i) {
                if (apps[i] == path) {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
        SetCurrentProfileIndex(index);
        m_deleteApp->setEnabled(index >= 0);
        PostCmdMsg("ConfigIndexChanged");
    });

    // The click only posts a message; OnCmdMsg then opens the file dialog through AddApplication.
    m_addApp = new QPushButton("+", bar);
    m_addApp->setObjectName("CButtonUI_AddApp");
    UiText::SetToolTip(m_addApp, "添加应用程序");
    m_addApp->setCursor(Qt::PointingHandCursor);
    connect(m_addApp, &QPushButton::clicked, this, [] { PostCmdMsg("CMD_AddApp"); });
    row->addWidget(m_addApp);
    m_deleteApp = new QPushButton(QString::fromUtf8("\u2212"), bar);
    m_deleteApp->setObjectName("CButtonUI_DeleApp");
    m_deleteApp->setCursor(Qt::PointingHandCursor);
    m_deleteApp->setEnabled(false);
    // Row 0 carries an empty path, so deleting the default profile posts nothing.
    connect(m_deleteApp, &QPushButton::clicked, this, [this] {
        const QString path = m_appCombo->currentData().toString();
        if (!path.isEmpty()) {
            PostCmdMsg("CMD_DeleApp", Json::Value(path.toStdString()));
        }
    });
    row->addWidget(m_deleteApp);
    row->addStretch(1);

    // 56 px matches the bar's fixed height and the caption height set in InitWindow.
    const QSize buttonSize(46, 56);
    auto* minimise = new QPushButton(QString::fromUtf8("\u2013"), bar);
    minimise->setObjectName("CButtonUI_Min");
    m_maxButton = new QPushButton(QString::fromUtf8("\u25A1"), bar);
    m_maxButton->setObjectName("CButtonUI_Max");
    m_restoreButton = new QPushButton(QString::fromUtf8("\u2750"), bar);
    m_restoreButton->setObjectName("CButtonUI_Restore");
    // changeEvent keeps exactly one of the maximise and restore buttons visible.
    m_restoreButton->hide();
    auto* close = MakeImageButton(bar, "CButtonUI_Close", "Login\\btn_close.png",
                                  "Login\\btn_close_hot.png", QSize(30, 28));
    close->setFixedSize(buttonSize);
    for (QPushButton* b : {minimise, m_maxButton, m_restoreButton}) {
        b->setFixedSize(buttonSize);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    row->addWidget(close);
    connect(minimise, &QPushButton::clicked, this, [this] { showMinimized(); });
    connect(m_maxButton, &QPushButton::clicked, this, [this] { showMaximized(); });
    connect(m_restoreButton, &QPushButton::clicked, this, [this] { showNormal(); });
    // The close button only hides; the program ends only through Exit.
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    return bar;
}

// Each option's Page value is both its button-group id and the index of its page in m_pages, so
// the enum must match the order in which BuildDeviceContent adds the pages.
QWidget* ZMainFrame2::BuildLeftBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("ZMainFrame2_LeftBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedWidth(200);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 16, 0, 20);
    column->setSpacing(2);
    const struct {
        QPushButton** option;
        const char* name;
        const char* caption;
        Page page;
    } options[] = {
        {&m_optKeyboard, "COptionUI_Keyboard", "键盘", kKeyboardPage},
        {&m_optPlate, "COptionUI_DigitalPlate", "设备", kTabletPage},
        {&m_optPen, "COptionUI_DigitalPen", "数位笔", kPenPage},
        {&m_optSystem, "COptionUI_SystemSettingPage", "设置", kSystemPage},
    };
    for (const auto& o : options) {
        auto* option = new QPushButton(bar);
        option->setCheckable(true);
        option->setObjectName(o.name);
        option->setCursor(Qt::PointingHandCursor);
        UiText::Set(option, o.caption);
        // A QButtonGroup is exclusive by default, so checking one option unchecks the others.
        m_pageGroup.addButton(option, o.page);
        column->addWidget(option);
        *o.option = option;
    }
    // idToggled also fires for the option being unchecked; only the checked one switches the page.
    // m_pages is read only when this fires, after BuildDeviceContent has created it.
    connect(&m_pageGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            m_pages->setCurrentIndex(id);
        }
    });
    column->addStretch(1);
    auto* mall = new QPushButton(bar);
    mall->setObjectName("CButtonUI_Mall");
    mall->setCursor(Qt::PointingHandCursor);
    UiText::Set(mall, "商城");
    // The URL is captured by value, and an empty URL hides the button.
    const std::string shop = AppConfig::Instance().GetMallUrl();
    mall->setVisible(!shop.empty());
    connect(mall, &QPushButton::clicked, this, [shop] {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(shop)));
    });
    column->addWidget(mall, 0, Qt::AlignHCenter);
    return bar;
}

QWidget* ZMainFrame2::BuildDeviceContent(QWidget* parent) {
    auto* content = new QWidget(parent);
    content->setObjectName("ZMainFrame2_DeviceContent");
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(BuildLeftBar(content));
    m_pages = new QStackedWidget(content);
    m_pages->setObjectName("ZMainFrame2_PageLayout");
    const QString later = UiText::Tr("此页面将在后续版本中提供");
    // These add calls fix the page indices: keyboard, tablet, pen, system.
    m_pages->addWidget(new ZPlaceholderPage(m_pages, "ZKeyboardPage", "键盘", later));
    m_pages->addWidget(new ZPlaceholderPage(m_pages, "ZTabletPage", "设备", later));
    m_pages->addWidget(new ZPlaceholderPage(m_pages, "ZPenPage", "数位笔", later));
    m_pages->addWidget(new ZPlaceholderPage(m_pages, "ZSysSettingPage", "设置", later));
    row->addWidget(m_pages, 1);
    return content;
}

QWidget* ZMainFrame2::BuildBottomBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("ZMainFrame2_BottomBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(40);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    m_myDev = new QLabel(bar);
    m_myDev->setObjectName("CLableUI_MyDev");
    const std::uint32_t text = AppConfig::Instance().GetColor("Color_BottomBar_Lab_Text");
    // The shipped colour is black, made for a light bar; on the dark bar the light text stays.
    if (text != 0 && qGray(QColor::fromRgba(text).rgb()) > 96) {
        m_myDev->setStyleSheet(QString("color: %1;").arg(Argb(text, 0xffdedede)));
    }
    row->addWidget(m_myDev);
    auto* open = new QPushButton(QString::fromUtf8("\u25B4"), bar);
    open->setObjectName("CButtonUI_OpenDevList");
    open->setCursor(Qt::PointingHandCursor);
    UiText::SetToolTip(open, "选择您的设备");
    // The popup list only exists after the first connection; until then OpenDeviceList returns at
    // once.
    connect(open, &QPushButton::clicked, this, &ZMainFrame2::OpenDeviceList);
    row->addWidget(open);
    row->addStretch(1);
    m_bluetooth = new QLabel(bar);
    m_bluetooth->setObjectName("CLableUI_Bluetooth");
    m_bluetooth->setPixmap(UiSkin::Pixmap("UI\\Bluetooth.png"));
    // Hidden until OnDevConnected finds the matching device capability.
    m_bluetooth->hide();
    row->addWidget(m_bluetooth);
    m_battery = new QLabel(bar);
    m_battery->setObjectName("CLableUI_Battery");
    m_battery->hide();
    row->addWidget(m_battery);
    m_batteryIcon = new QLabel(bar);
    m_batteryIcon->setObjectName("CLableUI_BatteryIcon");
    m_batteryIcon->setPixmap(UiSkin::Pixmap("UI\\battery_100.png"));
    m_batteryIcon->hide();
    row->addWidget(m_batteryIcon);
    return bar;
}

// A screen of at least 1200x836 gets exactly that size; a 1366x768 screen gets 1000x728. Without a
// primary screen 1920x1080 is assumed, giving 1200x836. The size is also the minimum, so the
// window never shrinks below it.
void ZMainFrame2::InitSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen != nullptr ? screen->geometry().size() : QSize(1920, 1080);
    const QSize size = (area.width() >= 1200 && area.height() >= 836)
                           ? QSize(1200, 836)
                           : QSize(1000, area.height() - 40);
    resize(size);
    setMinimumSize(size);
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
    m_onlineIcon = PaintedIcon(true);
    const std::string offline = AppConfig::Instance().GetOfflineIcon();
    // A configured offline icon path overrides the grey painted tile.
    m_offlineIcon = offline.empty() ? PaintedIcon(false) : QIcon(QString::fromStdString(offline));
    setWindowIcon(m_onlineIcon);
    BuildTray();

    // 5. The pen page first.
    SelectPage(kPenPage);

    // Display changes settle for a second before the pages hear of them.
    const auto watchScreen = [this](QScreen* screen) {
        // Each change calls Start again, and OnTimer stops the timer and posts
        // DisplaySettingsChanged once it fires.
        connect(screen, &QScreen::geometryChanged, this, [this] { m_displayTimer.Start(kDisplaySettleMs); });
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    // Screens plugged in later are watched too and count as a display change themselves.
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        m_displayTimer.Start(kDisplaySettleMs);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { m_displayTimer.Start(kDisplaySettleMs); });

    // 7. Find or start the driver.
    DriverStartWork();

    // 8. Refresh the profiles and hide; without a tray the window stays, so it is reachable.
    PostCmdMsg("MsgType_SkinChanged");
    // Without a tray icon there is nothing to show the window from, so it stays visible.
    if (m_services.trayAvailable) {
        PostCmdMsg("HideWnd");
    }

    // 9. The timers.
    m_updateTimer.Start(kUpdateFirstMs);
    m_batteryTimer.Start(kBatteryFirstMs);
    m_companionTimer.Start(kCompanionFirstMs);
}

void ZMainFrame2::BuildTray() {
    // The tray starts with the offline icon; SetTrayIcon swaps it. It is created even without a
    // system tray, so SetTrayIcon and showMessage always have an object to use.
    m_tray = std::make_unique<QSystemTrayIcon>(m_offlineIcon);
    m_tray->setObjectName("ZMainFrame2_Tray");
    m_tray->setToolTip(QString::fromStdString(AppConfig::Instance().GetBrandName()));
    m_trayMenu = std::make_unique<ZMenuUI>(nullptr, kTrayMenuId, [this](int menuId, int itemId) {
        // Only the exit item of the tray menu is acted on.
        if (menuId == kTrayMenuId && itemId == kTrayExitItem) {
            Exit();
        }
    });
    QAction* exit = m_trayMenu->AddItem(UiText::Tr("退出"), kTrayExitItem, "CMenuItemUI_Exit");
    UiText::Set(exit, "退出");
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Single and double clicks open the window; the context menu handles the right
                // click.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    ShowWindow();
                }
            });
    if (m_services.trayAvailable) {
        m_tray->show();
    }
}

void ZMainFrame2::SetTrayIcon(bool online) {
    // The state is recorded even when no tray exists.
    m_online = online;
    if (m_tray) {
        m_tray->setIcon(online ? m_onlineIcon : m_offlineIcon);
    }
}

// Show requests come first and every other kind apart from copy-data is ignored. The driver gets
// copy-data first; the companion callback only sees the magic type, and when it reports handling
// the message the ad loop is refreshed.
void ZMainFrame2::OnEndpointMessage(const platform::EndpointMessage& message) {
    if (message.message == kShowRequest) {
        OnShowRequest();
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

// Unlike ShowWindow this does not set m_shownBefore, so a later tray click still opens the window
// maximised.
void ZMainFrame2::OnShowRequest() {
    if (m_wasMaximised) {
        showMaximized();
    }
    show();
    raise();
    activateWindow();
}

// An already visible, unminimised window is only brought forward. Otherwise the very first show,
// or a window last seen maximised, opens maximised; the rest restore to normal.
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
        // The maximised flag is not updated while minimised, so restoring brings back the state
        // from before minimising.
        if (!isMinimized()) {
            m_wasMaximised = maximised;
        }
        // State changes can come before BuildTopBar has made the buttons.
        if (m_maxButton != nullptr) {
            m_maxButton->setVisible(!maximised);
            m_restoreButton->setVisible(maximised);
        }
    }
    ZBaseDialog::changeEvent(event);
}

void ZMainFrame2::closeEvent(QCloseEvent* event) {
    // The window manager's close hides the window like the close button; only the tray
    // menu's exit ends the program.
    if (!m_exiting) {
        event->ignore();
        hide();
        return;
    }
    ZBaseDialog::closeEvent(event);
}

// m_exiting is set before close() so closeEvent lets the close through. Teardown runs first, and
// Finished is emitted last.
void ZMainFrame2::Exit() {
    if (m_exiting) {
        return;
    }
    showMinimized();
    SendCmdMsg("MsgType_Exit");
    m_exiting = true;
    Teardown();
    close();
    emit Finished();
}

// Runs once whether reached from Exit or the destructor. The driver is stopped before its client
// window is cleared, and the endpoint goes last, so Endpoint() gives 0 afterwards.
void ZMainFrame2::Teardown() {
    if (m_tornDown) {
        return;
    }
    m_tornDown = true;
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
        // The update check is one-shot.
        m_updateTimer.Stop();
        if (m_services.silentUpdateCheck) {
            m_services.silentUpdateCheck();
        }
    } else if (timerId == m_batteryTimer.Id()) {
        // On the first fire the interval is 10000, not 180000, so the timer restarts with 180000;
        // later fires already have it and keep running.
        if (m_batteryTimer.Interval() != kBatteryEveryMs) {
            m_batteryTimer.Start(kBatteryEveryMs);
        }
        // Without a battery the timer keeps running but sends nothing.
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
    // Without a naming service the product name is used, or the device type when that is empty.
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
        // A payload that is not a string path is dropped before anything changes.
        if (!payload.isString()) {
            return;
        }
        const std::string devType = CurDevInfo().sDevType;
        // A negative result means nothing was removed. With the current profile at 3, removing 1
        // moves it to 2 so the same application stays chosen; removing 3 itself falls back to the
        // default (-1).
        const int removed = m_services.profiles.RemoveProfile(devType, payload.asString());
        if (removed >= 0 && removed == CurrentProfileIndex()) {
            SetCurrentProfileIndex(-1);
        } else if (removed >= 0 && removed < CurrentProfileIndex()) {
            SetCurrentProfileIndex(CurrentProfileIndex() - 1);  // stay on the same application
        }
        RefreshAppCombo();
        PostCmdMsg("ConfigIndexChanged");
        DriverSendCmd(CMD_DRV_ReloadConfig);
    } else if (name == "DevConnected") {
        OnDevConnected();
    } else if (name == "DevDisConnected") {
        OnDevDisconnected();
    } else if (name == "AddOneNewApp") {
        // The new application is selected when the payload names it; otherwise the current choice
        // is kept.
        RefreshAppCombo(payload.isObject() && payload["app"].isString() ? payload["app"].asString()
                                                                         : std::string());
    } else if (name == "PowerInfo") {
        // A missing or non-integer rate shows 0%.
        const int rate = payload.isObject() && payload["PowerRate"].isInt() ? payload["PowerRate"].asInt() : 0;
        m_battery->setText(QString::asprintf("%d%%", rate));
    } else if (name == "RunAsAdmin") {
        if (m_services.runAsAdmin) {
            m_services.runAsAdmin(payload);
        }
    } else if (name == "ShowCfgWnd") {
        ShowWindow();
    } else if (name == "AppNeedUpdate") {
        // Only the payload's kind is checked; its contents are not used here.
        if (m_tray && payload.isObject()) {
            m_tray->showMessage(QString::fromStdString(AppConfig::Instance().GetBrandName()),
                                UiText::Tr("发现新版本，是否立即更新？"));
        }
    } else if (name == "InstallNewVersion") {
        Exit();
    } else if (name == "MsgType_SkinChanged") {
        RefreshAppCombo();
    }
}

void ZMainFrame2::OnDevConnected() {
    SetTrayIcon(true);
    RefreshAppCombo();
    m_outer->setCurrentIndex(1);
    m_pages->show();
    // The device list panel is made on the first connection and kept for later ones.
    if (!m_devList) {
        m_devList = new ZDevListPanel(this);
        connect(m_devList, &ZDevListPanel::DeviceChosen, this, [](const QString& uuid) {
            Json::Value payload;
            payload["UUID"] = uuid.toStdString();
            PostCmdMsg("SwitchDev", payload);
        });
    }
    const ZDevInfo& info = CurDevInfo();
    m_myDev->setText(QString::fromStdString(DisplayName(info)) + "(" + UiText::Tr("设备已连接") + ")");
    m_myDev->adjustSize();
    // Keyboards show only the keyboard option, and other devices show the tablet and pen options;
    // the settings option always stays.
    if (IsKeyboardType(info.sDevType)) {
        m_optKeyboard->show();
        m_optPlate->hide();
        m_optPen->hide();
        SelectPage(kKeyboardPage);
    } else {
        m_optKeyboard->hide();
        m_optPlate->show();
        m_optPen->show();
        SelectPage(kPenPage);
    }
    if (m_services.devicePicture) {
        // An empty type gives an empty picture without asking the service.
        const auto picture = [this](const std::string& type) {
            return QString::fromStdString(type.empty() ? std::string() : m_services.devicePicture(type));
        };
        // The pages from keyboard through tablet show the device's picture; the pen page shows the
        // pen's picture.
        for (int page = kKeyboardPage; page <= kTabletPage; ++page) {
            static_cast<ZPlaceholderPage*>(m_pages->widget(page))->SetPicture(picture(info.sDevType));
        }
        static_cast<ZPlaceholderPage*>(m_pages->widget(kPenPage))->SetPicture(picture(info.sPenType));
    }
    const bool battery = info.Has(kDevBattery);
    m_battery->setVisible(battery);
    m_batteryIcon->setVisible(battery);
    m_bluetooth->setVisible(info.Has(kDevBluetooth));
    // Asks at once instead of waiting up to three minutes for the battery timer.
    if (battery) {
        DriverSendCmd(CMD_DRV_QueryPower);
    }
}

void ZMainFrame2::OnDevDisconnected() {
    SetTrayIcon(false);
    m_outer->setCurrentIndex(0);
    m_pages->hide();
    m_myDev->clear();
    m_battery->hide();
    m_batteryIcon->hide();
    m_bluetooth->hide();
    // The combo is emptied, but the current profile index is left as it was.
    m_appCombo->clear();
    m_deleteApp->setEnabled(false);
}

// Rebuilds the list from scratch each time. With no device type only the default row remains and
// every profile control is disabled.
void ZMainFrame2::RefreshAppCombo(const std::string& selectPath) {
    const std::string devType = CurDevInfo().sDevType;
    m_appCombo->clear();
    m_appCombo->addItem(UiText::Tr("所有程序"), QString());
    if (devType.empty()) {
        m_appCombo->setEnabled(false);
        m_addApp->setEnabled(false);
        m_deleteApp->setEnabled(false);
        return;
    }
    m_appCombo->setEnabled(true);
    m_addApp->setEnabled(true);
    const auto apps = m_services.profiles.ListProfiles(devType);
    int current = CurrentProfileIndex();
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const QString path = QString::fromStdString(apps[i]);
        m_appCombo->addItem(QFileInfo(path).fileName(), path);
        m_appCombo->setItemData(static_cast<int>(i) + 1, path, Qt::ToolTipRole);
        // A listed selectPath overrides the current index; if it appears more than once, the last
        // match wins.
        if (!selectPath.empty() && apps[i] == selectPath) {
            current = static_cast<int>(i);
        }
    }
    // Keeps a stale index in range: a current index of 4 with three profiles becomes -1.
    if (current >= static_cast<int>(apps.size())) {
        current = -1;
    }
    // ConfigIndexChanged is posted only when the index actually changes.
    if (current != CurrentProfileIndex()) {
        SetCurrentProfileIndex(current);
        PostCmdMsg("ConfigIndexChanged");
    }
    // setCurrentIndex does not fire activated, so the handler in BuildTopBar is not re-entered.
    m_appCombo->setCurrentIndex(current + 1);
    m_deleteApp->setEnabled(current >= 0);
}

void ZMainFrame2::AddApplication() {
    const std::string devType = CurDevInfo().sDevType;
    if (devType.empty()) {
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, UiText::Tr("选择程序"));
    // A cancelled dialog gives an empty name, and only an existing regular file is accepted.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return;
    }
    // A negative result means the profile was not added, so nothing is posted.
    if (m_services.profiles.AddProfile(devType, file.toStdString()) < 0) {
        return;
    }
    Json::Value payload;
    payload["app"] = file.toStdString();
    // The AddOneNewApp handler refreshes the combo and selects the new file.
    PostCmdMsg("AddOneNewApp", payload);
}

void ZMainFrame2::OpenDeviceList() {
    if (!m_devList) {
        return;
    }
    std::vector<std::string> uuids;
    GetDeviceUUIDs(&uuids);
    std::vector<ZDevListPanel::Entry> entries;
    for (const std::string& uuid : uuids) {
        ZDevInfo info;
        // Devices the driver can no longer find are left out of the list.
        if (!DriverFindDevice(uuid, &info)) {
            continue;
        }
        entries.push_back({uuid, DisplayName(info),
                           m_services.profiles.EnsureDeviceDefaults(info.sDevType)});
    }
    m_devList->Fill(entries, CurDevInfo().UUID);
    // Found by the object name given in BuildBottomBar; the popup opens 4 px above the button's
    // top-left corner.
    auto* opener = findChild<QWidget*>("CButtonUI_OpenDevList");
    m_devList->PopUp(opener->mapToGlobal(QPoint(0, -4)));
}

void ZMainFrame2::SelectPage(Page page) {
    // Checking the button fires idToggled, which switches m_pages; an unknown page has no button
    // and changes nothing.
    if (QAbstractButton* option = m_pageGroup.button(page)) {
        option->setChecked(true);
    }
}
