/*
 * Shows an update offer as four stacked pages (offer, download progress, install, failure), and a
 * ZUpdateSession decides which one is current. The constructor gives the session a callback to
 * Refresh, and each button handler calls into the session and then Refresh. Refresh copies the
 * session's percent to the progress bar and its step to the page index. Every way of closing goes
 * through done, which cancels any download first; a device disconnect closes through the base
 * class instead and leaves the download running.
 */
#include "ui/dialogs/ZUpdateDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/SysUtils.h"
#include "platform/IMainLoop.h"
#include "settings/AppConfig.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"
#include "update/ZUpdateSession.h"

namespace {

// Makes a dialog button whose text is also its accessible name; the "primary" property is what the
// stylesheet's QPushButton[primary="true"] rule matches to give it the accent background.
QPushButton* Button(QWidget* parent, const QString& name, const std::string& text, bool primary) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    UiText::Set(button, text);
    UiText::SetAccessibleName(button, text);
    button->setProperty("primary", primary);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(96);
    return button;
}

// Makes a page's word-wrapped text; the "message" property selects the stylesheet's larger,
// brighter QLabel[message="true"] rule.
QLabel* Message(QWidget* parent, const QString& name, const std::string& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    UiText::Set(label, text);
    UiText::SetAccessibleName(label, text);
    label->setWordWrap(true);
    label->setProperty("message", true);
    return label;
}

}  // namespace

ZUpdateDlg::ZUpdateDlg(UpdateDlgServices services, QWidget* parent)
    : ZBaseDialog(parent), m_services(std::move(services)) {
    setObjectName("ZUpdateDlg");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::Tool);
    // The callback is Refresh, which returns early until CreateUI has made the pages, so a change
    // reported before the window exists is only shown by the Refresh in ShowUpdate.
    m_session = std::make_unique<update::ZUpdateSession>(
        m_services.loop, m_services.folder, m_services.transfer, m_services.log,
        [this] { Refresh(); });
}

ZUpdateDlg::~ZUpdateDlg() {
    m_session.reset();  // cancels and waits for the worker
}

QWidget* ZUpdateDlg::CreateUI() {
    const QColor accent = QColor::fromRgba(AppConfig::Instance().GetColor("Color_EKeyValueLabBK"));
    // A configured accent with alpha 0 falls back to a fixed colour; otherwise its #RRGGBB name is
    // used, which drops any alpha.
    const QString accentName = accent.alpha() == 0 ? QString("#F75D1F") : accent.name();
    auto* root = new QWidget(this);
    root->setObjectName("ZUpdateDlg_Root");
    root->setAttribute(Qt::WA_StyledBackground);
    // Both %1 placeholders (the primary button background and the progress chunk) get the accent,
    // because QString::arg fills every occurrence of the lowest-numbered placeholder.
    root->setStyleSheet(QString(R"(
        #ZUpdateDlg_Root { background: #262626; border: 1px solid #3C3C3C; }
        QLabel { color: #CFCFCF; font-size: 13px; }
        QLabel[message="true"] { color: #EFEFEF; font-size: 15px; }
        QPushButton { color: #EFEFEF; background: #3A3A3A; border: none; border-radius: 10px;
                      padding: 6px 16px; }
        QPushButton:hover { background: #4A4A4A; }
        QPushButton[primary="true"] { background: %1; }
        QProgressBar { background: #3A3A3A; border: none; border-radius: 3px; max-height: 6px; }
        QProgressBar::chunk { background: %1; border-radius: 3px; }
    )")
                            .arg(accentName));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* caption = new QWidget(root);
    caption->setFixedHeight(30);
    auto* captionRow = new QHBoxLayout(caption);
    captionRow->setContentsMargins(12, 0, 0, 0);
    auto* title = new QLabel(QString::fromStdString(AppConfig::Instance().GetBrandName()), caption);
    title->setObjectName("ZUpdateDlg_CLabelUI_Title");
    captionRow->addWidget(title);
    captionRow->addStretch(1);
    auto* close = MakeImageButton(caption, "ButtonUI_Close", "UI\\close2_normal.png",
                                  "UI\\close2_hot.png", QSize(30, 30));
    UiText::SetAccessibleName(close, "关闭");
    captionRow->addWidget(close);
    // The close button goes through done, like every dismissing button, so an active download is
    // cancelled.
    connect(close, &QPushButton::clicked, this, [this] { done(kClosedByButton); });
    column->addWidget(caption);

    // Pages are added in the order offer, download, install, failed, so their indices equal
    // kOfferPage to kFailedPage and Refresh can use the session's step as the index directly.
    m_pages = new QStackedWidget(root);
    m_pages->setObjectName("ZUpdateDlg_Pages");
    // Adds one page whose message is stretched to take the free height, and returns the page's
    // layout so controls can be added below the message.
    const auto page = [this](const std::string& text, const QString& name) {
        auto* widget = new QWidget(m_pages);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(24, 12, 24, 16);
        layout->addWidget(Message(widget, name, text), 1);
        m_pages->addWidget(widget);
        return layout;
    };
    // Appends a right-aligned row with a primary and a plain button to a page and returns both,
    // primary first, for the caller to connect.
    const auto buttons = [this](QVBoxLayout* layout, const QString& yes, const QString& no) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* ok = Button(layout->parentWidget(), yes, "确定", true);
        auto* cancel = Button(layout->parentWidget(), no, "取消", false);
        row->addWidget(ok);
        row->addWidget(cancel);
        layout->addLayout(row);
        return std::make_pair(ok, cancel);
    };

    auto* offer = page("发现新版本，是否立即更新？", "ZUpdateDlg_CLabelUI_Offer");
    auto [update, notUpdate] =
        buttons(offer, "ZUpdateDlg_ButtonUI_Update", "ZUpdateDlg_ButtonUI_NotUpdate");

    auto* downloading = page("新版本正在下载中", "ZUpdateDlg_CLabelUI_Downloading");
    auto* progressRow = new QHBoxLayout;
    auto* picture = new QLabel(downloading->parentWidget());
    picture->setObjectName("ZUpdateDlg_CLabelUI_DownloadPicture");
    picture->setPixmap(UiSkin::Pixmap("UI\\download.png"));
    progressRow->addWidget(picture);
    m_progress = new QProgressBar(downloading->parentWidget());
    m_progress->setObjectName("ZUpdateDlg_ProgressBar");
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    UiText::SetAccessibleName(m_progress, "新版本正在下载中");
    progressRow->addWidget(m_progress, 1);
    m_progressText = new QLabel("0%", downloading->parentWidget());
    m_progressText->setObjectName("ZUpdateDlg_CLabelUI_DownProgress");
    m_progressText->setMinimumWidth(44);
    m_progressText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressRow->addWidget(m_progressText);
    downloading->addLayout(progressRow);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch(1);
    auto* cancelDownload =
        Button(downloading->parentWidget(), "ZUpdateDlg_ButtonUI_CancelDownload", "取消", false);
    cancelRow->addWidget(cancelDownload);
    downloading->addLayout(cancelRow);
    connect(cancelDownload, &QPushButton::clicked, this, [this] { done(kClosedByButton); });

    auto* install = page("下载完成，是否立即安装？", "ZUpdateDlg_CLabelUI_Install");
    auto [doInstall, notInstall] =
        buttons(install, "ZUpdateDlg_ButtonUI_Install", "ZUpdateDlg_ButtonUI_NotInstall");

    auto* failed = page("下载失败，请重试", "ZUpdateDlg_CLabelUI_Failed");
    auto [retry, giveUp] =
        buttons(failed, "ZUpdateDlg_ButtonUI_Update", "ZUpdateDlg_ButtonUI_NotUpdate");

    for (QPushButton* start : {update, retry}) {
        connect(start, &QPushButton::clicked, this, &ZUpdateDlg::StartDownload);
    }
    for (QPushButton* no : {notUpdate, notInstall, giveUp}) {
        connect(no, &QPushButton::clicked, this, [this] { done(kClosedByButton); });
    }
    connect(doInstall, &QPushButton::clicked, this, &ZUpdateDlg::Install);
    column->addWidget(m_pages, 1);
    return root;
}

void ZUpdateDlg::InitSize() {
    setFixedSize(500, 218);
    setFont(UiFont(13));
}

void ZUpdateDlg::InitWindow() {
    SetCaptionHeight(30);
}

void ZUpdateDlg::ShowUpdate(const std::string& url, std::int64_t expectedSize) {
    update::UpdateOffer offer;
    offer.url = url;
    offer.size = expectedSize;
    ShowUpdate(offer);
}

void ZUpdateDlg::ShowUpdate(const update::UpdateOffer& offer) {
    if (!m_created) {
        Create();
        m_created = true;
    }
    m_session->Offer(offer);
    Refresh();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The offsets are the fixed 500x218 size plus 10. The x offset comes from the full screen
        // and the y offset from the available area, so a bottom panel is avoided. On a 1920x1080
        // screen with a 40-pixel bottom panel, right is 1919 and available bottom is 1039. That
        // gives (1410, 812), and the dialog ends at 1909 and 1029, 10 pixels from both edges.
        move(screen->geometry().right() + 1 - 510, area.bottom() + 1 - 228);
    }
    show();
    raise();
}

void ZUpdateDlg::StartDownload() {
    m_session->StartDownload();
    Refresh();
}

void ZUpdateDlg::Install() {
    // An empty path means there is no installer to open; otherwise the path goes to the optional
    // opener and the dialog closes with result 1.
    const std::string path = m_session->InstallerToOpen();
    if (path.empty()) {
        Refresh();  // the file has gone: the offer is made again
        return;
    }
    if (m_services.openFile) {
        m_services.openFile(path);
    }
    done(1);
}

void ZUpdateDlg::done(int result) {
    // Cancelling before the base done stops the download whatever the close route; it is also
    // called when nothing is downloading, for example after Install.
    m_session->CancelDownload();
    ZBaseDialog::done(result);
}

void ZUpdateDlg::Refresh() {
    // The session callback can fire before CreateUI; with no pages yet there is nothing to update.
    if (m_pages == nullptr) {
        return;
    }
    const int percent = m_session->Percent();
    m_progress->setValue(percent);
    m_progressText->setText(QString::number(percent) + "%");
    m_pages->setCurrentIndex(static_cast<int>(m_session->Step()));
}

int ZUpdateDlg::CurrentPage() const {
    return m_pages == nullptr ? -1 : m_pages->currentIndex();
}

int ZUpdateDlg::ProgressPercent() const {
    return m_progress == nullptr ? 0 : m_progress->value();
}

std::string ZUpdateDlg::DownloadedFile() const {
    return m_session->DownloadedFile();
}

void ZUpdateDlg::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (name == "MsgType_Exit") {
        // The download is cancelled even when the dialog is hidden; done is called only on a
        // visible dialog.
        m_session->CancelDownload();
        if (isVisible()) {
            done(kClosedByButton);
        }
    } else if (name == "DevDisConnected") {
        // Unplugging a tablet has nothing to do with the download: the window goes, the
        // download goes on, and the next offer finds it.
        if (isVisible()) {
            // Calling the base class directly skips this class's done and so its CancelDownload.
            ZBaseDialog::done(kClosedByButton);
        }
    }
}
