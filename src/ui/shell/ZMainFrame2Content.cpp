// The main window's content: built once, before the window is first shown (a start into the
// tray builds none of it), with each page built when first chosen.
#include "ui/shell/ZMainFrame2.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/CmdMsgHub.h"
#include "driver/DriverLink.h"
#include "settings/AdCarousel.h"
#include "settings/AppConfig.h"
#include "settings/EmbeddedResources.h"
#include "settings/JsonFile.h"
#include "ui/controls/DeviceCatchUp.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/dialogs/ZScreenCalibrateDlg.h"
#include "ui/pages/disconnected/ZDisconnectedPage.h"
#include "ui/pages/keyboard/ZKeyboardPage.h"
#include "ui/pages/pen/ZDigitalPenPage.h"
#include "ui/pages/system/ZSystemTabPage.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/shell/MainFrameLook.h"
#include "ui/shell/ZBottomBar.h"
#include "ui/shell/ZDevListPanel.h"
#include "ui/shell/ZLazyPage.h"
#include "ui/shell/ZLeftBar.h"
#include "ui/shell/ZTopBar.h"
#include "ui/shell/ZUndoBar.h"

// Returns -1 until BuildContent has made the outer switch. After that, 0 is the "no device" page
// and 1 is the device slot, because BuildContent adds them in that order.
int ZMainFrame2::OuterIndex() const { return m_outer != nullptr ? m_outer->currentIndex() : -1; }
// Returns -1 until the device content has been built, since only BuildDeviceContent sets m_pages.
// After that the index equals a Page value, because the slots are added to the stack in enum
// order.
int ZMainFrame2::PageIndex() const { return m_pages != nullptr ? m_pages->currentIndex() : -1; }

// The const getters must be able to build lazily, hence the const_cast. The order matters:
// BuildContent creates m_deviceSlot, and building the device slot is what fills m_pageSlots.
// Indexing m_pageSlots before either step would read a null slot.
void ZMainFrame2::BuildPage(Page page) const {
    auto* self = const_cast<ZMainFrame2*>(this);
    self->BuildContent();
    m_deviceSlot->Page();
    m_pageSlots[page]->Page();
}

ZDigitalPenPage* ZMainFrame2::PenPage() const {
    BuildPage(kPenPage);
    // m_penPage is set by the pen slot's builder in BuildDeviceContent, so it is valid once
    // BuildPage has run.
    return m_penPage;
}

ZDigitalPlatePage* ZMainFrame2::PlatePage() const {
    BuildPage(kTabletPage);
    return m_platePage;
}

ZKeyboardPage* ZMainFrame2::KeyboardPage() const {
    BuildPage(kKeyboardPage);
    return m_keyboardPage;
}

ZSystemTabPage* ZMainFrame2::SystemPage() const {
    BuildPage(kSystemPage);
    return m_systemPage;
}

QWidget* ZMainFrame2::CreateUI() {
    // Only the frame: what it holds is built when the window is first shown, so a start into
    // the tray builds no widget the user does not see.
    m_root = new QWidget(this);
    m_root->setObjectName("ZMainFrame2_Root");
    m_root->setAttribute(Qt::WA_StyledBackground);
    // BuildContent later finds this column again through root->layout() and casts it to
    // QVBoxLayout, so the root's layout must stay a vertical box.
    auto* column = new QVBoxLayout(m_root);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    return m_root;
}

void ZMainFrame2::BuildContent() {
    // The top bar is the first widget made here, so a non-null top bar means the content exists.
    // This makes repeated calls from setVisible and BuildPage harmless.
    if (m_topBar != nullptr) {
        return;
    }
    setWindowIcon(OnlineIcon());
    ResolveUiFace();
    setFont(UiFont(13));
    QWidget* root = m_root;
    auto* column = static_cast<QVBoxLayout*>(root->layout());
    // One style sheet for the frame and its bars (a sheet per widget costs a style each).
    root->setStyleSheet(QString(MainFrameLook::StyleSheet()) + MainFrameLook::AppComboStyle());
    m_topBar = new ZTopBar(root, OnlineIcon());
    column->addWidget(m_topBar);
    connect(m_topBar, &ZTopBar::ProfileChosen, this,
            [this](const QString& path) { ChooseProfile(path.toStdString()); });
    // Adding and deleting an application are not handled here. They are posted as command
    // messages, and the delete carries the profile's path as its payload.
    connect(m_topBar, &ZTopBar::AddClicked, this, [] { PostCmdMsg("CMD_AddApp"); });
    connect(m_topBar, &ZTopBar::DeleteClicked, this, [](const QString& path) {
        PostCmdMsg("CMD_DeleApp", Json::Value(path.toStdString()));
    });
    connect(m_topBar, &ZTopBar::MinimiseClicked, this, [this] { showMinimized(); });
    connect(m_topBar, &ZTopBar::MaximiseClicked, this, [this] { showMaximized(); });
    connect(m_topBar, &ZTopBar::RestoreClicked, this, [this] { showNormal(); });
    // close() passes through closeEvent, so the top bar's close button behaves exactly as the
    // window's own close does.
    connect(m_topBar, &ZTopBar::CloseClicked, this, [this] { close(); });

    m_outer = new QStackedWidget(root);
    m_outer->setObjectName("ZMainFrame2_OuterSwitch");
    const AppConfig& config = AppConfig::Instance();
    Json::Value adConfig;
    std::vector<std::uint8_t> bytes;
    // If extraction or parsing fails, adConfig stays a null Json::Value, and the carousel receives
    // it as it is.
    if (ExtractFromResourceArchive(kResourceZipSkin, kResourceZipSkinId,
                                   "Images1/UI/ADLoop/AdCfg.js", &bytes)) {
        ParseJsonBytes(std::string(bytes.begin(), bytes.end()), kJsonUtf8, &adConfig);
    }
    // This page is added first, so it sits at outer index 0, which ShowNoDevice selects.
    m_disconnected = new ZDisconnectedPage(
        m_outer,
        std::make_unique<AdCarousel>(adConfig, RegionCode(), config.GetDisableAdPicLoop() != 0),
        m_services.adPictures, m_services.openAddress);
    m_outer->addWidget(m_disconnected);
    // The left bar and the pages: built when a device first shows.
    m_deviceSlot = new ZLazyPage(m_outer, "ZMainFrame2_DeviceSlot",
                                 [this](QWidget* slot) { return BuildDeviceContent(slot); });
    // The device slot sits at outer index 1, which ShowDevice selects.
    m_outer->addWidget(m_deviceSlot);
    // A stretch of 1 gives the switch all the height the top and bottom bars leave.
    column->addWidget(m_outer, 1);
    m_bottomBar = new ZBottomBar(root);
    connect(m_bottomBar, &ZBottomBar::DeviceListClicked, this, &ZMainFrame2::OpenDeviceList);
    column->addWidget(m_bottomBar);
    // The undo bar is a child of root but is not added to the column. Its position and visibility
    // come from PlaceUndoBar.
    m_undoBar = new ZUndoBar(root);
    connect(m_undoBar, &ZUndoBar::UndoClicked, this, [this] {
        // undoReplace is an optional service, so the click does nothing when it is empty.
        if (m_services.undoReplace) {
            m_services.undoReplace();
        }
    });

    // What happened before the content existed.
    m_topBar->SetMaximised(isMaximized());
    RefreshAppCombo();
    PlaceUndoBar();
    // An empty UUID means there is no current device.
    if (CurDevInfo().UUID.empty()) {
        ShowNoDevice();
    } else {
        ShowDevice();
    }
}

void ZMainFrame2::setVisible(bool visible) {
    // Building before the base call guarantees the content exists before the first show. Hiding
    // builds nothing, so a start that never leaves the tray never builds content.
    if (visible) {
        BuildContent();
    }
    ZBaseDialog::setVisible(visible);
}

QWidget* ZMainFrame2::BuildDeviceContent(QWidget* parent) {
    auto* content = new QWidget(parent);
    content->setObjectName("ZMainFrame2_DeviceContent");
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The left bar and m_pages exist only after this runs, which is why other methods check them
    // for null.
    m_leftBar = new ZLeftBar(content);
    row->addWidget(m_leftBar);
    m_pages = new QStackedWidget(content);
    m_pages->setObjectName("ZMainFrame2_PageLayout");
    // Each page is built when first shown; one built later catches up with the device.
    const auto built = [](QWidget* page) { CatchUpWithDevice(page); };
    // Each slot is stored at its Page index and added to m_pages in array order. The int from the
    // left bar can therefore be used directly as a stack index.
    m_pageSlots[kKeyboardPage] = new ZLazyPage(
        m_pages, "ZMainFrame2_KeyboardSlot",
        [this](QWidget* slot) {
            // The keyboard, tablet and pen pages make the floating key editor before they are
            // built; the system page does not.
            EnsureKeyEditor();
            m_keyboardPage = new ZKeyboardPage(
                slot, QString::fromStdString(m_services.devicePicture
                                                 ? m_services.devicePicture("VELTRA_K900")
                                                 : std::string()),
                &m_services.loop);
            return m_keyboardPage;
        },
        built);
    m_pageSlots[kTabletPage] = new ZLazyPage(
        m_pages, "ZMainFrame2_TabletSlot",
        [this](QWidget* slot) {
            EnsureKeyEditor();
            m_platePage = new ZDigitalPlatePage(
                slot, WorkAreaServices{m_displays,
                                       [this](const std::string& type) {
                                           return m_services.devicePicture
                                                      ? m_services.devicePicture(type)
                                                      : std::string();
                                       },
                                       [this](const platform::Rect& monitor) {
                                           OpenCalibration(monitor);
                                       },
                                       [this] { return m_devList && m_devList->isVisible(); },
                                       &m_services.loop});
            return m_platePage;
        },
        built);
    m_pageSlots[kPenPage] = new ZLazyPage(
        m_pages, "ZMainFrame2_PenSlot",
        [this](QWidget* slot) {
            EnsureKeyEditor();
            ZPenShortcutPage::Services pen;
            pen.loop = &m_services.loop;
            m_penPage = new ZDigitalPenPage(slot, pen);
            return m_penPage;
        },
        built);
    m_pageSlots[kSystemPage] = new ZLazyPage(
        m_pages, "ZMainFrame2_SystemSlot",
        [this](QWidget* slot) {
            m_systemPage = new ZSystemTabPage(slot, m_services.system);
            return m_systemPage;
        },
        built);
    for (ZLazyPage* slot : m_pageSlots) {
        m_pages->addWidget(slot);
    }
    row->addWidget(m_pages, 1);
    connect(m_leftBar, &ZLeftBar::PageChosen, m_pages, [this](int page) {
        // The editor belongs to the page it was opened on: leaving the page closes it as its
        // close button does.
        if (m_keyEditor != nullptr && m_keyEditor->isVisible()) {
            m_keyEditor->CommitKeyEditor();
        }
        m_pages->setCurrentIndex(page);
        if (page == kSystemPage) {
            // SystemPage() builds the page if needed before OnSelected runs. The stack has already
            // moved to it at this point.
            SystemPage()->OnSelected();
        }
    });
    // This replays the page chosen by SelectPage before this content existed; the pen page is the
    // default.
    m_leftBar->SelectPage(static_cast<ZLeftBar::Page>(m_startPage));
    return content;
}

void ZMainFrame2::OpenCalibration(const platform::Rect& monitor) {
    // One calibration window, made at first use and kept.
    if (!m_calibration) {
        m_calibration = std::make_unique<ZScreenCalibrateDlg>(m_services.endpoints, m_services.loop);
    }
    m_calibration->ShowOn(monitor);
}

void ZMainFrame2::EnsureKeyEditor() {
    if (m_keyEditor != nullptr) {
        return;
    }
    // The key function editor floats over the pages, hidden until a page opens it.
    m_keyEditor = new ZKeySettingPanel2(m_root);
    // The editor is re-centred each time it is shown, so it follows any resize made while it was
    // hidden.
    connect(m_keyEditor, &ZKeySettingPanel2::Shown, this, &ZMainFrame2::PlaceKeyEditor);
}

void ZMainFrame2::PlaceKeyEditor() {
    if (m_keyEditor == nullptr || m_pages == nullptr) {
        return;
    }
    // Centred over the page area.
    QWidget* host = m_keyEditor->parentWidget();
    // For example, with the pages at (60,40) in the host, sized 800x600, and an editor of 400x300,
    // the centre is (460,340) and the editor moves to (260,190).
    const QRect area(m_pages->mapTo(host, QPoint(0, 0)), m_pages->size());
    m_keyEditor->move(area.center().x() - m_keyEditor->width() / 2,
                      area.center().y() - m_keyEditor->height() / 2);
    m_keyEditor->raise();
}

void ZMainFrame2::ShowDevice() {
    // Before the content exists there is nothing to show. BuildContent calls ShowDevice or
    // ShowNoDevice at its end to catch up.
    if (m_topBar == nullptr) {
        return;
    }
    // The device slot is built before switching to index 1, so m_pages, m_leftBar and m_pageSlots
    // exist for the lines below.
    m_deviceSlot->Page();
    m_outer->setCurrentIndex(1);
    // ShowNoDevice hides the pages, so they must be shown again here.
    m_pages->show();
    // The device list panel is made once, on the first device. Because m_devList is a QPointer,
    // the panel is made again if it was deleted.
    if (!m_devList) {
        m_devList = new ZDevListPanel(this);
        // Choosing a device does not switch here. It posts SwitchDev with the chosen UUID as the
        // payload.
        connect(m_devList, &ZDevListPanel::DeviceChosen, this, [](const QString& uuid) {
            Json::Value payload;
            payload["UUID"] = uuid.toStdString();
            PostCmdMsg("SwitchDev", payload);
        });
    }
    const ZDevInfo& info = CurDevInfo();
    m_bottomBar->ShowDevice(QString::fromStdString(DisplayName(info)), info.Has(kDevBattery),
                            info.Has(kDevBluetooth));
    m_leftBar->ShowPagesFor(IsKeyboardDeviceType(info.sDevType));
    // A rate of -1 means no battery report has arrived yet, so nothing is shown.
    if (m_powerRate >= 0) {
        m_bottomBar->ShowBattery(m_powerRate);
    }
}

void ZMainFrame2::ShowNoDevice() {
    if (m_topBar == nullptr) {
        return;
    }
    if (m_keyEditor != nullptr) {
        // The editor belongs to a device's page, so its state is reset when the device goes away.
        m_keyEditor->Reset();
    }
    m_outer->setCurrentIndex(0);
    // m_pages is still null if no device was ever shown.
    if (m_pages != nullptr) {
        m_pages->hide();
    }
    m_bottomBar->Clear();
    m_topBar->ClearProfiles();
}

void ZMainFrame2::OpenDeviceList() {
    // The panel exists only after a device has been shown, so before that the button does nothing.
    if (!m_devList) {
        return;
    }
    std::vector<std::string> uuids;
    GetDeviceUUIDs(&uuids);
    std::vector<ZDevListPanel::Entry> entries;
    for (const std::string& uuid : uuids) {
        ZDevInfo info;
        // UUIDs the driver no longer finds are left out of the list.
        if (!DriverFindDevice(uuid, &info)) {
            continue;
        }
        entries.push_back({uuid, DisplayName(info),
                           m_services.profiles.EnsureDeviceDefaults(info.sDevType)});
    }
    m_devList->Fill(entries, CurDevInfo().UUID);
    QWidget* opener = m_bottomBar->DeviceListButton();
    // The popup is anchored at a point 4 px above the top-left corner of the bottom bar's device
    // list button, in global coordinates.
    m_devList->PopUp(opener->mapToGlobal(QPoint(0, -4)));
}

void ZMainFrame2::SelectPage(Page page) {
    // The choice is kept even without a left bar. BuildDeviceContent applies it when the device
    // content is made.
    m_startPage = page;
    if (m_leftBar != nullptr) {
        m_leftBar->SelectPage(static_cast<ZLeftBar::Page>(page));
    }
}

bool ZMainFrame2::eventFilter(QObject* watched, QEvent* event) {
    // The window is a dialog to the toolkit, which would make a push button its default and
    // run it on Enter anywhere in the window. None of ours is one: Enter acts on the focused
    // button only (keyPressEvent).
    if (event->type() == QEvent::Polish) {
        // Polish arrives as each widget is prepared, so every push button in this window is caught
        // before it can act as default. Buttons in other windows keep their own behaviour.
        if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr &&
                                                                 button->window() == this) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
    return ZBaseDialog::eventFilter(watched, event);
}

void ZMainFrame2::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A disabled or non-button focus does nothing. Enter is accepted either way, so the
            // base dialog never handles it.
            if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
                button != nullptr && button->isEnabled()) {
                button->click();
            }
            event->accept();
            return;
        case Qt::Key_Escape:
            // With the editor open, Escape commits it as its close button does. Otherwise the key
            // falls through to the base dialog's handling.
            if (m_keyEditor != nullptr && m_keyEditor->isVisible()) {
                m_keyEditor->CommitKeyEditor();
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    ZBaseDialog::keyPressEvent(event);
}
