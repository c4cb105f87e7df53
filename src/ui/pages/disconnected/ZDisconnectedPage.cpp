/*
 * Builds the page shown without a device: a message, lines for the driver and data-pack status
 * with a Retry button, and a clickable picture area that steps through the carousel's pictures
 * with one radio dot per picture. The dots form an exclusive group whose id toggles call
 * ShowPicture, so a timer step and a user's click on a dot take the same path. ShowPicture only
 * records the path and link. LoadPicture decodes at most once per ShowPicture, only while the page
 * is visible, and the first decode after the page is shown waits for the picture area's first
 * paint. OnCmdMsg refreshes the status lines and reloads the carousel list.
 */
#include "ui/pages/disconnected/ZDisconnectedPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CmdMsgHub.h"
#include "driver/DriverLink.h"
#include "driver/NoDeviceStatus.h"
#include "settings/AppConfig.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZHorizontalBox.h"

namespace {

QString ColourName(std::uint32_t argb) {
    // Formats the colour as "#AARRGGBB" for use in a style sheet.
    return QColor::fromRgba(argb).name(QColor::HexArgb);
}

}  // namespace

ZDisconnectedPage::ZDisconnectedPage(QWidget* parent, std::unique_ptr<AdCarousel> carousel,
                                     PictureList downloaded, LinkOpener openLink)
    : QWidget(parent),
      m_carousel(std::move(carousel)),
      m_downloaded(std::move(downloaded)),
      m_openLink(std::move(openLink)) {
    setObjectName("ZDisconnectedPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 60, 40, 40);
    column->setSpacing(24);

    m_noDevice = new QLabel(this);
    m_noDevice->setObjectName("ZDisconnectedPage_CLabelUI_NoDevice");
    m_noDevice->setAlignment(Qt::AlignCenter);
    const std::uint32_t colour = AppConfig::Instance().GetColor("Color_Lab_NoDevice_Text");
    m_noDevice->setStyleSheet(
        QString("color: %1; font-size: 22px;").arg(ColourName(colour != 0 ? colour : 0xffff5400)));
    UiText::Set(m_noDevice, "未检测到设备");
    column->addWidget(m_noDevice);

    auto* stateRow = new QHBoxLayout();
    stateRow->setSpacing(12);
    stateRow->addStretch(1);
    m_driverState = new QLabel(this);
    m_driverState->setObjectName("ZDisconnectedPage_CLabelUI_DriverState");
    m_driverState->setStyleSheet("color: #c8c8c8; font-size: 14px;");
    m_driverState->setMinimumHeight(30);  // the row keeps its height with or without "Retry"
    stateRow->addWidget(m_driverState);
    m_retry = new QPushButton(this);
    m_retry->setObjectName("ZDisconnectedPage_CButtonUI_Retry");
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFixedHeight(30);
    m_retry->setStyleSheet(
        QString("QPushButton { color: white; background: %1; border: none; border-radius: 4px;"
                " padding: 4px 16px; font-size: 14px; }"
                "QPushButton:hover { background: %2; }")
            .arg(ColourName(0xfff75d1f), ColourName(0xffff7a40)));
    UiText::Set(m_retry, "重试");
    // Retry only posts "DriverRetry"; the status lines change only when a "DriverStateChanged"
    // message arrives.
    connect(m_retry, &QPushButton::clicked, this, [] { PostCmdMsg("DriverRetry"); });
    stateRow->addWidget(m_retry);
    stateRow->addStretch(1);
    column->addLayout(stateRow);
    m_packState = new QLabel(this);
    m_packState->setObjectName("ZDisconnectedPage_CLabelUI_DataPackState");
    m_packState->setAlignment(Qt::AlignCenter);
    m_packState->setWordWrap(true);
    m_packState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_packState->setStyleSheet("color: #ff8a65; font-size: 14px;");
    column->addWidget(m_packState);
    // Filled from the current status at once, so the lines are not blank before the first state
    // message.
    ShowDriverStatus(CurrentDriverStatus());

    m_pictureControl = new QLabel(this);
    m_pictureControl->setObjectName("AdPicControlUI");
    m_pictureControl->setAlignment(Qt::AlignCenter);
    m_pictureControl->setFixedSize(760, 420);
    m_pictureControl->setCursor(Qt::PointingHandCursor);
    // The filter serves two purposes: the deferred first decode on paint, and opening the link on
    // a click.
    m_pictureControl->installEventFilter(this);
    column->addWidget(m_pictureControl, 0, Qt::AlignHCenter);

    m_dots = new ZHorizontalBox(this, 10);
    m_dots->setObjectName("ZHorizontalBox_ImgDots");
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_dotGroup.setExclusive(true);
    // Only the newly checked dot acts; the previous dot's uncheck toggle is ignored.
    connect(&m_dotGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            ShowPicture(id);
        }
    });

    // The downloaded list is handed over before the first picture, so index 0 already comes from
    // it.
    if (m_downloaded) {
        m_carousel->SetDownloaded(m_downloaded());
    }
    // Needed for an empty carousel: with no dots, RebuildDots selects nothing. With dots, checking
    // dot 0 calls ShowPicture(0) again.
    ShowPicture(0);
    // m_dotCount starts at -1, which never equals a count, so the first call always builds the
    // dots.
    RebuildDots();
    m_timer.setInterval(AdCarousel::kCycleMs);
    connect(&m_timer, &QTimer::timeout, this, &ZDisconnectedPage::Tick);
    m_timer.start();
}

void ZDisconnectedPage::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name == "DriverStateChanged") {
        ShowDriverStatus(DriverStatus::FromJson(payload));
        return;
    }
    if (name != "UPDATE_LOOPADINFO") {
        return;
    }
    if (m_downloaded) {
        m_carousel->SetDownloaded(m_downloaded());
    }
    const int before = m_dotCount;
    RebuildDots();
    // New dots select the first picture themselves; otherwise the picture and link on show
    // follow the new list at once.
    if (m_dotCount == before || m_dotCount == 0) {
        // When the count is unchanged, the current index is re-read so its path and link follow
        // the new list. When there are no pictures, index 0 is shown. A changed non-zero count
        // relies on the new dot 0 toggling.
        ShowPicture(m_dotCount == before ? m_index : 0);
    }
}

void ZDisconnectedPage::ShowDriverStatus(const DriverStatus& status) {
    // This page is only shown without a device.
    const NoDeviceStatusText text = DescribeNoDevice(status, false, CurrentDataPackProblem());
    // A line with detail shows its translated source followed by the raw detail. A line with an
    // empty source is hidden.
    const auto show = [](QLabel* label, const DriverStatusText& line) {
        if (line.detail.empty()) {
            UiText::Set(label, line.source);
        } else {
            label->setText(UiText::Tr(line.source) + QString::fromStdString(line.detail));
        }
        label->setVisible(!line.source.empty());
    };
    show(m_driverState, text.driver);
    show(m_packState, text.pack);
    m_retry->setVisible(text.driver.retry);
}

void ZDisconnectedPage::RebuildDots() {
    const int count = m_carousel->PictureCount();
    // Dot visibility is updated even when the count is unchanged, since cycling can be disabled
    // without the count changing.
    m_dots->setVisible(!m_carousel->CyclingDisabled());
    // With the same count, the dots and their selection are left as they are.
    if (count == m_dotCount) {
        return;
    }
    m_dotCount = count;
    // buttons() returns a copy of the list, so removing and deleting while looping over it is
    // safe.
    for (QAbstractButton* dot : m_dotGroup.buttons()) {
        m_dotGroup.removeButton(dot);
        delete dot;
    }
    const QPixmap normal = UiSkin::Pixmap("UI\\dot_normal.png");
    const QPixmap hot = UiSkin::Pixmap("UI\\dot_hot.png");
    for (int i = 0; i < count; ++i) {
        auto* dot = new QRadioButton(m_dots);
        dot->setObjectName(QString("COptionUI_Dot%1").arg(i));
        dot->setProperty("tag", i);
        dot->setFixedSize(10, 10);
        dot->setCursor(Qt::PointingHandCursor);
        dot->setStyleSheet(
            "QRadioButton::indicator { width: 10px; height: 10px; border-radius: 5px;"
            " background: #5C5C5C; }"
            "QRadioButton::indicator:checked { background: #F75D1F; }");
        // The button id equals the picture index, which the idToggled handler passes to
        // ShowPicture.
        m_dotGroup.addButton(dot, i);
        m_dots->Add(dot);
    }
    if (count > 0) {
        m_dotGroup.button(0)->setChecked(true);
    }
}

void ZDisconnectedPage::ShowPicture(int index) {
    m_index = index;
    std::string link;
    m_picture = QString::fromStdString(m_carousel->PicturePath(index, &link));
    m_link = link;
    // Marking the picture unloaded lets LoadPicture decode the new one. While the page is hidden,
    // the decode waits for the next show.
    m_pictureLoaded = false;
    if (isVisible()) {
        LoadPicture();
    }
}

void ZDisconnectedPage::LoadPicture() {
    if (m_pictureLoaded) {
        return;
    }
    m_pictureLoaded = true;
    // Downloaded pictures are files opened by path. The fallback picture, and every picture when
    // nothing is downloaded, come from the skin.
    const bool downloaded = m_carousel->IsDownloaded() && m_picture != AdCarousel::kFallbackPicture;
    QPixmap pixmap = downloaded ? QPixmap(m_picture) : UiSkin::Pixmap(m_picture);
    // A picture that fails to load is replaced by the fallback.
    if (pixmap.isNull()) {
        pixmap = UiSkin::Pixmap(AdCarousel::kFallbackPicture);
    }
    // Scaled to the fixed 760x420 area, keeping the aspect ratio.
    m_pictureControl->setPixmap(
        pixmap.scaled(m_pictureControl->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ZDisconnectedPage::showEvent(QShowEvent* event) {
    // The picture is decoded once the page has painted, so the window shows without waiting
    // for it; it follows in the next frame.
    m_loadAfterPaint = !m_pictureLoaded;
    QWidget::showEvent(event);
}

void ZDisconnectedPage::Tick() {
    // Cycling pauses while the page is hidden, so the index stays where it was.
    if (!isVisible()) {
        return;
    }
    m_index = m_carousel->NextIndex(m_index);
    // When no dot exists for the index, the index still advances but the picture on show is not
    // changed.
    if (QAbstractButton* dot = m_dotGroup.button(m_index)) {
        // Deselect and select again so that the picture follows even when it is unchanged.
        m_dotGroup.setExclusive(false);
        dot->setChecked(false);
        m_dotGroup.setExclusive(true);
        // Checking the dot again emits idToggled, which runs ShowPicture for the index.
        dot->setChecked(true);
    }
}

bool ZDisconnectedPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pictureControl && event->type() == QEvent::Paint && m_loadAfterPaint) {
        m_loadAfterPaint = false;
        // A zero-delay single shot runs after the current paint finishes, so the frame appears
        // before the decode.
        QTimer::singleShot(0, this, [this] {
            // The page may have been hidden before the queued call runs.
            if (isVisible()) {
                LoadPicture();
            }
        });
    }
    if (watched == m_pictureControl && event->type() == QEvent::MouseButtonPress &&
        !m_link.empty()) {
        if (m_openLink) {
            m_openLink(m_link);
        }
        // A click is consumed whenever there is a link, even when no opener was given. Without a
        // link, the click passes on.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
