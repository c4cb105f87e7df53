/*
 * Builds the system settings page. Four tab buttons in an exclusive QButtonGroup select the
 * general, backup, device and about pages of a stacked widget. The services are held by value;
 * when no keyboard hook is supplied, the page creates its own. Option changes go to AppSettings,
 * and a change that is not saved is undone on the control. Clicking the hot key field, or pressing
 * a start key in it, starts capturing through the hook; each complete combination goes to
 * ShowHotKey::Change, and losing focus stops the capture. While the page is visible, an
 * application-wide event filter sends key presses to HiddenWords. OnCmdMsg fills the device tab on
 * "DevConnected" and the update label on update check results.
 */
#include "ui/pages/system/ZSysSettingPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageNames.h"
#include "i18n/LanguageTable.h"
#include "keys/VirtualKeyMap.h"
#include "platform/IAutostart.h"
#include "keys/CaptureGate.h"
#include "platform/IGlobalHotKey.h"
#include "settings/AppConfig.h"
#include "settings/AppSettings.h"
#include "settings/DeviceCaps.h"
#include "settings/KeyNames.h"
#include "system/ShowHotKey.h"
#include "system/SysSettingRules.h"
#include "ui/controls/UiDialogs.h"
#include "ui/controls/UiAccess.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZKeyboardHook.h"
#include "ui/pages/system/SysPageWidgets.h"
#include "ui/pages/system/ZSysBackupTab.h"
#include "update/ZUpdateCheck.h"

namespace {

// The index order matches the order in which the constructor adds the stacked pages: 0 general, 1
// backup, 2 device, 3 about.
constexpr const char* kTabNames[] = {
    "ZSysSettingPage_COptionUI_Common", "ZSysSettingPage_COptionUI_Backups",
    "ZSysSettingPage_COptionUI_DevInfo", "ZSysSettingPage_COptionUI_About"};
constexpr const char* kTabTexts[] = {"通用", "备份", "该设备", "关于"};

// A configured value of 0 gives the fallback string. Any other value becomes "#RRGGBB" through
// QColor::name, which drops the alpha.
QString ColorName(const char* member, const char* fallback) {
    const std::uint32_t argb = AppConfig::Instance().GetColor(member);
    return argb == 0 ? QString(fallback) : QColor::fromRgba(argb).name();
}

// The key code is cut to 8 bits before the lookup, and only the text key of the result is
// translated.
QString KeyText(std::uint32_t vk) {
    return UiText::Tr(KeyName(static_cast<std::uint8_t>(vk)).second);
}

}  // namespace

ZSysSettingPage::ZSysSettingPage(QWidget* parent, SysPageServices services)
    : QWidget(parent), m_services(std::move(services)), m_languageInUse(GetCurrentLanguage()) {
    setObjectName("ZSysSettingPage");
    setAttribute(Qt::WA_StyledBackground);
    const QString accent = ColorName("Color_EKeyValueLabBK", "#F75D1F");
    // In the style sheet, %1 is the button text colour, %2 the accent and %3 the language popup's
    // background. The "heading", "tab" and "capturing" dynamic properties select their own rules.
    setStyleSheet(QString(R"(
        #ZSysSettingPage { background: #1E1E1E; }
        QLabel { color: #CFCFCF; font-size: 13px; }
        QLabel[heading="true"] { color: #EFEFEF; font-size: 15px; font-weight: 600; }
        QCheckBox { color: #CFCFCF; font-size: 13px; spacing: 8px; }
        QPushButton { color: %1; background: #3A3A3A; border: none; border-radius: 10px;
                      padding: 7px 18px; font-size: 13px; }
        QPushButton:hover { background: #4A4A4A; }
        QPushButton:disabled { color: #6E6E6E; background: #262626; border: 1px dashed #3A3A3A; }
        QCheckBox:disabled, QLabel:disabled { color: #6E6E6E; }
        QPushButton[tab="true"] { background: transparent; border-radius: 0; color: #9A9A9A;
                                  padding: 10px 18px; font-size: 14px;
                                  border-bottom: 2px solid transparent; }
        QPushButton[tab="true"]:checked { color: #EFEFEF; border-bottom: 2px solid %2; }
        QLineEdit, QComboBox { color: #EFEFEF; background: #2B2B2B; border: 1px solid #444444;
                               border-radius: 4px; padding: 5px 8px; min-width: 260px; }
        QPushButton:focus, QLineEdit:focus, QComboBox:focus { border: 1px solid %2; }
        QLineEdit[capturing="true"] { border: 2px solid %2; }
        QComboBox QAbstractItemView { color: #EFEFEF; background: %3;
                                      selection-background-color: %2; }
        #ZSysSettingPage_CLabelUI_NoNewVersion { color: %2; }
    )")
                      .arg(ColorName("Color_Btn_Text", "#EFEFEF"), accent,
                           ColorName("LanguageComb_ItemBkColor", "#2B2B2B")));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(16);
    auto* tabList = new QWidget(this);
    tabList->setObjectName("ZSysSettingPage_TabList");
    UiAccess::SetRole(tabList, QAccessible::PageTabList);
    auto* tabRow = new QHBoxLayout(tabList);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(8);
    // Exclusive, so only one tab button is checked at a time.
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    UiAccess::TabStopOnChosen(m_tabs);
    // Each button's id is its index in kTabNames, which SelectTab uses as the stack index.
    for (int i = 0; i < 4; ++i) {
        auto* tab = syspage::Named(new QPushButton(tabList), kTabNames[i], kTabTexts[i]);
        UiAccess::SetRole(tab, QAccessible::PageTab);
        tab->setCheckable(true);
        tab->setProperty("tab", true);
        tab->setCursor(Qt::PointingHandCursor);
        m_tabs->addButton(tab, i);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch(1);
    column->addWidget(tabList);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("ZSysSettingPage_TabLayout");
    m_stack->addWidget(BuildGeneral());
    // The tab keeps a reference to this page's m_services, which lives as long as the page and so
    // outlives the tab. Its messages go through ShowMessage, so an injected showMessage reaches
    // the tab too.
    m_backupTab =
        new ZSysBackupTab(this, m_services, [this](const QString& text) { ShowMessage(text); });
    m_stack->addWidget(m_backupTab);
    m_stack->addWidget(BuildDevice());
    m_stack->addWidget(BuildAbout());
    column->addWidget(m_stack, 1);
    connect(m_tabs, &QButtonGroup::idClicked, this, &ZSysSettingPage::SelectTab);

    // StartHotKeyCapture and StopHotKeyCapture call keyHook without a null check, so it is always
    // filled here.
    if (m_services.keyHook == nullptr) {
        m_ownHook = std::make_unique<ZKeyboardHook>();
        m_services.keyHook = m_ownHook.get();
    }
    // The field's own focus, mouse and key events come through eventFilter.
    m_hotKeyEdit->installEventFilter(this);
    Initialise();
}

ZSysSettingPage::~ZSysSettingPage() {
    // Removes the application filter even if no hide event came, and stops a capture hook that may
    // still be running.
    qApp->removeEventFilter(this);
    if (m_services.keyHook != nullptr) {
        m_services.keyHook->Stop();
    }
    if (m_hotKeyEdit != nullptr) {
        m_hotKeyEdit->removeEventFilter(this);
    }
}

QWidget* ZSysSettingPage::BuildGeneral() {
    auto* tab = new QWidget(this);
    tab->setObjectName("ZSysSettingPage_Tab_Common");
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(10);
    column->addWidget(syspage::Heading(tab, "ZSysSettingPage_CLabelUI_Language", "语言"));
    auto* languageRow = new QHBoxLayout;
    m_language = new QComboBox(tab);
    m_language->setObjectName("ZSysSettingPage_CComboUI_Language");
    UiText::SetAccessibleName(m_language, "语言");
    languageRow->addWidget(m_language);
    m_restartHint = new QLabel(tab);
    m_restartHint->setObjectName("ZSysSettingPage_CLabelUI_RestartLanguage");
    languageRow->addWidget(m_restartHint);
    languageRow->addStretch(1);
    column->addLayout(languageRow);
    column->addSpacing(12);

    column->addWidget(syspage::Heading(tab, "ZSysSettingPage_CLabelUI_Startup", "启动项"));
    m_autostart = syspage::Named(new QCheckBox(tab), "ZSysSettingPage_COptionUI_BootAutomatically",
                                 "开机自动运行");
    column->addWidget(m_autostart);
    m_recvMsg =
        syspage::Named(new QCheckBox(tab), "ZSysSettingPage_COptionUI_RecvMsg", "接收推送消息");
    column->addWidget(m_recvMsg);
    column->addSpacing(12);

    column->addWidget(syspage::Heading(tab, "ZSysSettingPage_CLabelUI_HotKey", "打开驱动界面"));
    auto* hotKeyRow = new QHBoxLayout;
    m_hotKeyEdit = new QLineEdit(tab);
    m_hotKeyEdit->setObjectName("ZSysSettingPage_CEditUI_HotKey");
    UiText::SetAccessibleName(m_hotKeyEdit, "打开驱动界面");
    // Read-only and without a context menu: its text is only set by ShowHotKeyState, and captured
    // keys arrive through the hook.
    m_hotKeyEdit->setReadOnly(true);
    m_hotKeyEdit->setContextMenuPolicy(Qt::NoContextMenu);
    hotKeyRow->addWidget(m_hotKeyEdit);
    auto* restore =
        syspage::MakeButton(tab, "ZSysSettingPage_CButtonUI_SetDefaultHotKey", "重置为默认值");
    hotKeyRow->addWidget(restore);
    hotKeyRow->addStretch(1);
    column->addLayout(hotKeyRow);
    column->addSpacing(12);

    auto* actionRow = new QHBoxLayout;
    m_admin = syspage::MakeButton(tab, "ZSysSettingPage_CButtonUI_Admin", "管理员权限");
    actionRow->addWidget(m_admin);
    auto* diagnose =
        syspage::MakeButton(tab, "ZSysSettingPage_CButtonUI_OpenDiagnose", "启动诊断程序");
    actionRow->addWidget(diagnose);
    actionRow->addStretch(1);
    column->addLayout(actionRow);
    // Where the relaunch with administrator rights is offered elsewhere; wraps, so that no
    // language widens the page.
    m_adminState = syspage::Named(new QLabel(tab), "ZSysSettingPage_CLabelUI_AdminState",
                                  "本程序在没有管理员权限的情况下运行");
    m_adminState->setWordWrap(true);
    column->addWidget(m_adminState);
    column->addStretch(1);

    connect(m_language, &QComboBox::activated, this, &ZSysSettingPage::OnLanguageChosen);
    connect(m_autostart, &QCheckBox::clicked, this, &ZSysSettingPage::OnAutostart);
    // A choice that cannot be saved is not shown as made (the window says why).
    connect(m_recvMsg, &QCheckBox::clicked, this, [this](bool on) {
        if (!AppSettings::Instance().SetRecvAdviseMsg(on)) {
            m_recvMsg->setChecked(!on);
        }
    });
    // The result is not used: ShowHotKeyState, called inside SetHotKey, already shows whether the
    // default key was registered.
    connect(restore, &QPushButton::clicked, this, [this] { SetHotKey(syspage::DefaultHotKey()); });
    // Posts "RunAsAdmin" with payload 1. Initialise hides this button.
    connect(m_admin, &QPushButton::clicked, this, [] { PostCmdMsg("RunAsAdmin", Json::Value(1)); });
    connect(diagnose, &QPushButton::clicked, this, [this] {
        if (m_services.queueDiagnose) {
            m_services.queueDiagnose();
        }
    });
    return tab;
}

QWidget* ZSysSettingPage::BuildDevice() {
    auto* tab = new QWidget(this);
    tab->setObjectName("ZSysSettingPage_Tab_DevInfo");
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(14);
    auto* row = new QHBoxLayout;
    row->addWidget(syspage::Heading(tab, "ZSysSettingPage_CLabelUI_FirmwareTitle", "固件版本"));
    m_firmware = new QLabel(tab);
    m_firmware->setObjectName("ZSysSettingPage_CLabelUI_FirmwareVersion");
    // The firmware text can be selected with the mouse, for copying.
    m_firmware->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_firmware);
    row->addStretch(1);
    column->addLayout(row);
    m_osdBox = new QWidget(tab);
    m_osdBox->setObjectName("ZSysSettingPage_ZVerticalBox_OSD");
    auto* osd = new QVBoxLayout(m_osdBox);
    osd->setContentsMargins(0, 12, 0, 0);
    osd->addWidget(syspage::Heading(m_osdBox, "ZSysSettingPage_CLabelUI_OSD", "OSD设置"));
    auto* start = syspage::MakeButton(m_osdBox, "ZSysSettingPage_CButtonUI_StartOSD", "OSD设置");
    osd->addWidget(start);
    // Hidden until OnDevConnected finds a device that has both the monitor and the OSD capability.
    m_osdBox->hide();
    column->addWidget(m_osdBox);
    column->addStretch(1);
    connect(start, &QPushButton::clicked, this, &ZSysSettingPage::StartDisplayTool);
    return tab;
}

QWidget* ZSysSettingPage::BuildAbout() {
    const AppConfig& config = AppConfig::Instance();
    auto* tab = new QWidget(this);
    tab->setObjectName("ZSysSettingPage_Tab_About");
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(12);
    auto* title = new QLabel(QString::fromStdString(config.GetProjectName()), tab);
    title->setObjectName("ZSysSettingPage_CLabelUI_Title");
    title->setProperty("heading", true);
    column->addWidget(title);
    auto* version =
        new QLabel(UiText::Tr("版本号") + " " + QString::fromStdString(m_services.version), tab);
    version->setObjectName("ZSysSettingPage_CLabelUI_Version");
    column->addWidget(version);
    auto* row = new QHBoxLayout;
    auto* check = syspage::MakeButton(tab, "ZSysSettingPage_CButtonUI_CheckUpdata", "检查更新");
    auto* feedbackPage =
        syspage::MakeButton(tab, "ZSysSettingPage_CButtonUI_ProblemFeedback", "问题反馈");
    row->addWidget(check);
    row->addWidget(feedbackPage);
    m_noNewVersion = new QLabel(tab);
    m_noNewVersion->setObjectName("ZSysSettingPage_CLabelUI_NoNewVersion");
    m_noNewVersion->setWordWrap(true);
    // The idle text depends on whether an update description address is configured.
    UiText::Set(m_noNewVersion, update::UpdateIdleText(config.GetUpdateDescUrl()));
    row->addWidget(m_noNewVersion, 1);
    row->addStretch(1);
    column->addLayout(row);
    // Each button shows only when its address is configured.
    check->setVisible(!config.GetUpdateDescUrl().empty());
    feedbackPage->setVisible(!config.GetProblemFeedbackUrl().empty());

    m_feedback = new QCheckBox(tab);
    m_feedback->setObjectName("ZSysSettingPage_COptionUI_EnableFeedback");
    std::string programme = Translate("参加VELTRA用户体验改善计划");
    // Replaces the first occurrence of the placeholder word in the translated text with the brand
    // name; 6 is that word's length. A translation without the word is used unchanged.
    if (const std::size_t at = programme.find("VELTRA"); at != std::string::npos) {
        programme.replace(at, 6, config.GetBrandName());
    }
    m_feedback->setText(QString::fromStdString(programme));
    m_feedback->setAccessibleName(m_feedback->text());
    // The feedback option shows only when a server address is configured.
    m_feedback->setVisible(!config.GetServerUrl().empty());
    column->addWidget(m_feedback);
    auto* declaration = new QLabel(QString::fromStdString(config.GetDeclaration()), tab);
    declaration->setObjectName("ZSysSettingPage_CLabelUI_Declaration");
    declaration->setWordWrap(true);
    column->addWidget(declaration);
    m_buildInfo = new QLabel(tab);
    m_buildInfo->setObjectName("ZSysSettingPage_CLabelUI_BuildInfo");
    column->addWidget(m_buildInfo);
    column->addStretch(1);

    connect(check, &QPushButton::clicked, this, [this] {
        // Clears the old result, so nothing stale shows until OnCmdMsg receives the answer.
        UiText::Set(m_noNewVersion, "");
        if (m_services.checkUpdate) {
            // The page's own address is passed as the sender id.
            m_services.checkUpdate(reinterpret_cast<std::intptr_t>(this));
        }
    });
    connect(feedbackPage, &QPushButton::clicked, this, &ZSysSettingPage::OpenFeedback);
    connect(m_feedback, &QCheckBox::clicked, this, [this](bool on) {
        if (!AppSettings::Instance().SetEnableFeedback(on)) {
            m_feedback->setChecked(!on);
        }
    });
    return tab;
}

void ZSysSettingPage::Initialise() {
    // SelectTab also refreshes the backup list.
    SelectTab(0);
    AppSettings& settings = AppSettings::Instance();
    // The show key was registered at start; the page shows what came of it.
    ShowHotKeyState();
    // Autostart is a per-user entry here: no elevation is needed, so the option is always on.
    m_autostart->setChecked(m_services.autostart != nullptr &&
                            IsAutostart(*m_services.autostart, m_services.executablePath));
    // Without an autostart service the box is unchecked and disabled.
    m_autostart->setEnabled(m_services.autostart != nullptr);
    m_recvMsg->setChecked(settings.GetRecvAdviseMsg());
    // Shown only when an advertising address is configured.
    m_recvMsg->setVisible(!AppConfig::Instance().GetAdUrl().empty());
    // No action of this page needs elevation on this system.
    m_admin->hide();
    m_adminState->setVisible(m_services.withoutAdminRights);
    // A mask of 0 lists every language. OnDevConnected narrows the list to the device's languages.
    FillLanguages(0);
    m_feedback->setChecked(settings.GetEnableFeedback());
}

void ZSysSettingPage::SelectTab(int index) {
    // An index outside the stack is ignored.
    if (index < 0 || index >= m_stack->count()) {
        return;
    }
    // Checks the button as well, for calls made from code such as Initialise, where no click did
    // it.
    m_tabs->button(index)->setChecked(true);
    m_stack->setCurrentIndex(index);
    // The backup list is read again on every tab change, whichever tab is chosen.
    m_backupTab->Refresh();
}

int ZSysSettingPage::CurrentTab() const {
    return m_stack->currentIndex();
}

void ZSysSettingPage::FillLanguages(std::uint32_t allowedMask) {
    m_language->clear();
    const std::string stored = AppSettings::Instance().GetLanguage();
    // A stored choice takes precedence; without one, the language in use is preselected. If no row
    // matches, the combo box keeps the first row, which Qt makes current when it is added.
    const std::string current = stored.empty() ? m_languageInUse : stored;
    for (const LanguageRow& row : LanguageList()) {
        // A row stays when its flag shares a bit with the mask. For example, mask 0b0101 keeps
        // flags 0b0001 and 0b0100 but drops 0b0010.
        if (allowedMask != 0 && (row.flag & allowedMask) == 0) {
            continue;
        }
        m_language->addItem(UiText::Tr(row.displayKey), QString::fromStdString(row.name));
        if (row.name == current) {
            m_language->setCurrentIndex(m_language->count() - 1);
        }
    }
}

void ZSysSettingPage::OnLanguageChosen(int index) {
    std::string chosen = m_language->itemData(index).toString().toStdString();
    // A row without language data is ignored.
    if (chosen.empty()) {
        return;
    }
    if (!AppSettings::Instance().SetLanguage(chosen)) {
        // Not saved: the list goes back to the language the next start will use.
        const std::string stored = AppSettings::Instance().StoredLanguage();
        chosen = stored.empty() ? m_languageInUse : stored;
        const int row = m_language->findData(QString::fromStdString(chosen));
        if (row >= 0) {
            m_language->setCurrentIndex(row);
        }
    }
    // The language in use is the one read at start; it changes at the next start.
    if (chosen == m_languageInUse) {
        m_restartHint->clear();
    } else {
        UiText::Set(m_restartHint, "重启程序后生效");
    }
}

void ZSysSettingPage::OnAutostart(bool on) {
    if (m_services.autostart == nullptr) {
        return;
    }
    // A failure is only logged. The box then reads the real state back, so it shows what the
    // system has, not what was clicked.
    if (!SetAutostart(*m_services.autostart, on, m_services.executablePath)) {
        AppLog().Write(std::string("SysSetting: cannot ") + (on ? "write" : "remove") +
                       " the autostart entry");
    }
    m_autostart->setChecked(IsAutostart(*m_services.autostart, m_services.executablePath));
}

bool ZSysSettingPage::SetHotKey(const syspage::HotKey& hotKey) {
    // False when there is no ShowHotKey or Change refuses the combination. The field is updated in
    // both cases.
    const bool registered =
        m_services.showHotKey != nullptr && m_services.showHotKey->Change(hotKey);
    ShowHotKeyState();
    return registered;
}

void ZSysSettingPage::ShowHotKeyState() {
    if (m_services.showHotKey == nullptr || !m_services.showHotKey->Registered()) {
        // A desktop without global keys is no conflict: no other combination would work.
        const bool offered = m_services.hotKey != nullptr && m_services.hotKey->Offered();
        const QString reason = UiText::Tr(offered ? "热键冲突，请重新设定" : "此桌面不向程序提供全局快捷键");
        m_hotKeyEdit->setText(reason);
        m_hotKeyEdit->setToolTip(reason);
        // The whole reason shows: the field grows to it (its row has room to spare).
        m_hotKeyEdit->setMinimumWidth(m_hotKeyEdit->fontMetrics().horizontalAdvance(reason) + 16);
        // The start of the reason text is shown, while for a key combination the end is shown.
        m_hotKeyEdit->home(false);
        return;
    }
    m_hotKeyEdit->setText(QString::fromStdString(syspage::HotKeyText(
        m_services.showHotKey->Key(), [](std::uint32_t vk) { return KeyText(vk).toStdString(); })));
    m_hotKeyEdit->setToolTip(QString());
    // Resetting the minimum lets the field shrink back after a long reason text.
    m_hotKeyEdit->setMinimumWidth(0);
    m_hotKeyEdit->end(false);
}

void ZSysSettingPage::OnHotKeyInput(const platform::InputEvent& event) {
    // Cancels also gets whether a modifier is held in the capture. A cancel stops capturing and
    // leaves the hot key unchanged.
    if (capturegate::Cancels(event, m_capture.Held().HasModifier())) {
        StopHotKeyCapture();
        return;
    }
    // OnKey returns a combination only once one is complete; until then, key events only build it
    // up.
    if (const auto hotKey = m_capture.OnKey(event)) {
        // A combination another program holds leaves the field open for another try.
        if (SetHotKey(*hotKey)) {
            StopHotKeyCapture();
        }
    }
}

void ZSysSettingPage::StartHotKeyCapture() {
    // A capture already running is not started again, so the hook is never started twice.
    if (m_capturingHotKey) {
        return;
    }
    m_capture.Reset();
    m_capturingHotKey = true;
    // Qt style sheets do not re-evaluate a changed dynamic property on their own, so the unpolish
    // and polish apply the "capturing" rule.
    m_hotKeyEdit->setProperty("capturing", true);
    m_hotKeyEdit->style()->unpolish(m_hotKeyEdit);
    m_hotKeyEdit->style()->polish(m_hotKeyEdit);
    if (!m_services.keyHook->Start(
            [this](const platform::InputEvent& input) {
                OnHotKeyInput(input);
                // Every event is reported as handled by the callback.
                return true;
            },
            false)) {
        // A failed start is only logged; the field stays in the capturing state until it loses
        // focus.
        AppLog().Write("SysSetting: the keyboard hook cannot be installed");
    }
}

void ZSysSettingPage::StopHotKeyCapture() {
    // Stopping when not capturing does nothing, so focus-out and cancel can both call this freely.
    if (!m_capturingHotKey) {
        return;
    }
    m_capturingHotKey = false;
    m_hotKeyEdit->setProperty("capturing", false);
    m_hotKeyEdit->style()->unpolish(m_hotKeyEdit);
    m_hotKeyEdit->style()->polish(m_hotKeyEdit);
    if (!m_services.keyHook->Stop()) {
        AppLog().Write("UnhookWindowsHookEx fail");
    }
    // Clears the partly captured combination. StartHotKeyCapture resets it too.
    m_capture.Reset();
}

void ZSysSettingPage::OnPageKey(std::uint32_t virtualKey) {
    // HiddenWords follows the sequence of key presses. ShowBuild fills the build label, and
    // StartDiagnose queues the same diagnosis as the button.
    switch (m_hidden.OnKeyDown(virtualKey)) {
        case syspage::HiddenWords::Word::ShowBuild:
            m_buildInfo->setText(QString::fromStdString(syspage::BuildIdentification()));
            break;
        case syspage::HiddenWords::Word::StartDiagnose:
            if (m_services.queueDiagnose) {
                m_services.queueDiagnose();
            }
            break;
        case syspage::HiddenWords::Word::None:
            break;
    }
}

bool ZSysSettingPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_hotKeyEdit && event->type() == QEvent::FocusIn) {
        // A click starts the capture; the focus that came by Tab only passes through.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            StartHotKeyCapture();
        }
    } else if (watched == m_hotKeyEdit && event->type() == QEvent::FocusOut) {
        StopHotKeyCapture();
    } else if (watched == m_hotKeyEdit && event->type() == QEvent::MouseButtonPress &&
               m_hotKeyEdit->hasFocus()) {
        StartHotKeyCapture();
    } else if (watched == m_hotKeyEdit && event->type() == QEvent::KeyPress &&
               !m_capturingHotKey) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::uint32_t vk = VirtualKeyOf(
            {key->key(), key->nativeScanCode(), key->modifiers().testFlag(Qt::KeypadModifier)});
        // kStart begins capturing and consumes the key, and kPass lets the field handle it.
        // kSwallow falls through to the page-wide key check below instead of returning.
        switch (capturegate::OnIdleKey(vk)) {
            case capturegate::IdleKey::kStart:
                StartHotKeyCapture();
                return true;
            case capturegate::IdleKey::kPass:
                return false;
            case capturegate::IdleKey::kSwallow:
                break;
        }
    }
    // Only key presses for widgets in this page's window, while the page is visible, reach
    // HiddenWords.
    if (event->type() == QEvent::KeyPress && isVisible() && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == window()) {
        // Each key press travels up the widget chain; the window's own delivery counts once.
        if (watched == QApplication::focusWidget() || watched == window()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const std::uint32_t vk = VirtualKeyOf(
                {key->key(), key->nativeScanCode(), key->modifiers().testFlag(Qt::KeypadModifier)});
            // Key code 0 means the key has no mapping and is skipped.
            if (vk != 0) {
                OnPageKey(vk);
            }
        }
    }
    // The base filter's answer is returned, so the page-wide check never consumes an event.
    return QWidget::eventFilter(watched, event);
}

void ZSysSettingPage::showEvent(QShowEvent* event) {
    // The application-wide filter exists only while the page is shown; hideEvent and the
    // destructor remove it.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void ZSysSettingPage::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void ZSysSettingPage::ShowMessage(const QString& text) {
    // An injected showMessage takes precedence. Otherwise a message dialog titled with the brand
    // name is shown.
    if (m_services.showMessage) {
        m_services.showMessage(text);
        return;
    }
    UiDialogs::ShowMessage(this, QString::fromStdString(AppConfig::Instance().GetBrandName()),
                           text);
}

void ZSysSettingPage::StartDisplayTool() {
    if (!m_services.startProgram) {
        return;
    }
    // Runs "DisplaySettings" from the program folder, with one argument built from the brand name
    // and the current language.
    m_services.startProgram(
        m_services.programFolder + "/DisplaySettings",
        syspage::DisplayToolArgument(AppConfig::Instance().GetBrandName(), GetCurrentLanguage()));
}

void ZSysSettingPage::OpenFeedback() {
    const std::string base = AppConfig::Instance().GetProblemFeedbackUrl();
    // Does nothing without a feedback address or without an opener.
    if (!base.empty() && m_services.openUrl) {
        m_services.openUrl(syspage::FeedbackUrl(base, GetCurrentLanguage()));
    }
}

void ZSysSettingPage::OnDevConnected() {
    const ZDevInfo& info = CurDevInfo();
    m_firmware->setText(QString::fromStdString(syspage::FirmwareText(info.sDevType, info.sDevVer)));
    // The OSD box shows only when the device has both capabilities, and it is hidden again for one
    // that lacks either.
    m_osdBox->setVisible(info.Has(kDevMonitor) && info.Has(kDevOSD));
    // A device of a single language has already switched the program to it (in the core).
    FillLanguages(static_cast<std::uint32_t>(GetDeviceLangs(info.sDevType)));
}

void ZSysSettingPage::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name == "DevConnected") {
        OnDevConnected();
    } else if (name == "AppNotNeedUpdate" || name == "AppNeedUpdate" ||
               name == "AppUpdateCheckFailed") {
        // "The latest version" only after a check that found it so; a check that learnt
        // nothing says why.
        UiText::Set(m_noNewVersion, update::UpdateResultText(name, payload));
    }
}
