#include "ui/overlays/ZShowEKeyValueDlg.h"

#include <QPainter>
#include <QPushButton>

#include "app/CmdMsgHub.h"
#include "i18n/LanguageTable.h"
#include "settings/DeviceLayout.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"

namespace {

const QColor kBody(0x08, 0x08, 0x08);
const QColor kLine(237, 101, 14);
constexpr int kCloseSize = 19;
constexpr int kCloseMargin = 12;

QPoint ToQt(const ViewPoint& p) {
    return {p.x, p.y};
}
QRect ToQt(const LayoutRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

std::string TranslateText(const std::string& source) {
    return Translate(source);
}

}  // namespace

ZShowEKeyValueDlg::ZShowEKeyValueDlg(QWidget* parent) : ZBaseDialog(parent) {
    setObjectName("ZShowEKeyValueDlg");
    // Over the user's painting program, without a task-bar entry and without the focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    Create();
}

QWidget* ZShowEKeyValueDlg::CreateUI() {
    // The window paints the picture itself; the root only carries the close button.
    auto* root = new QWidget(this);
    root->setObjectName("ZShowEKeyValueDlg_Root");
    m_close =
        MakeImageButton(root, "CButtonUI_ZShowEKeyValueDlg_Close", "App\\Button\\close_normal.png",
                        "App\\Button\\close_highlight.png", QSize(kCloseSize, kCloseSize));
    m_close->setFocusPolicy(Qt::NoFocus);
    UiText::SetAccessibleName(m_close, "关闭");
    UiText::SetToolTip(m_close, "关闭");
    connect(m_close, &QPushButton::clicked, this, [this] { CloseView(); });
    return root;
}

void ZShowEKeyValueDlg::InitSize() {
    resize(800, 600);
    setFont(UiFont(12));
    UiText::SetAccessibleName(this, "快捷键");
}

void ZShowEKeyValueDlg::InitWindow() {
    SetCaptionHeight(0);
}

ZShowEKeyValueDlg::Outcome ZShowEKeyValueDlg::ShowEKeyValue(const platform::Rect& target,
                                                            const std::string& devType,
                                                            const std::string& appPath) {
    if (isVisible() && devType == m_devType) {
        CloseView();
        return kClosed;
    }
    DeviceLayout layout;
    if (devType.empty() || !GetDeviceLayout(devType, &layout)) {
        return kNoLayout;
    }
    m_target = target;
    m_devType = devType;
    m_owner.OpenForCurrent();
    m_appPath = appPath;
    setFixedSize(std::max(1, target.Width()), std::max(1, target.Height()));
    move(target.left, target.top);
    show();
    raise();
    PostCmdMsg("ZShowEKeyValueDlg_ShowEKeyValue", Json::Value(0));
    return kShown;
}

void ZShowEKeyValueDlg::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (name == "ZShowEKeyValueDlg_ShowEKeyValue") {
        Prepare();
    } else if (m_owner.EndsOn(name) || name == "DevDisConnected" ||
               name == "DisplaySettingsChanged" || name == "MsgType_Exit") {
        CloseView();
    }
}

void ZShowEKeyValueDlg::CloseView() {
    hide();
    m_owner.Close();
    m_devType.clear();
    m_painted.clear();
}

void ZShowEKeyValueDlg::Prepare() {
    m_items.clear();
    m_keys = ExpressKeyRecord();
    m_picture = QPixmap();
    m_pictureSize = QSize();
    DeviceLayout layout;
    if (m_devType.empty() || !GetDeviceLayout(m_devType, &layout)) {
        return;
    }
    m_pictureSize = QSize(std::max(0, layout.width), std::max(0, layout.height));
    if (!layout.picturePath.empty()) {
        m_picture.load(QString::fromStdString(layout.picturePath));
    }
    Json::Value view;
    GetKeyView(m_devType, &view);
    m_items = ReadKeyViewItems(view);
    ReadProfileKeys(ZSettingsDocument::Instance(), m_devType, m_appPath, &m_keys);
    update();
}

QRect ZShowEKeyValueDlg::PictureRect() const {
    return QRect((width() - m_pictureSize.width()) / 2, (height() - m_pictureSize.height()) / 2,
                 m_pictureSize.width(), m_pictureSize.height());
}

void ZShowEKeyValueDlg::resizeEvent(QResizeEvent* event) {
    ZBaseDialog::resizeEvent(event);
    m_close->move(width() - kCloseSize - kCloseMargin, kCloseMargin);
    m_close->raise();
}

void ZShowEKeyValueDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBody);
    const QRect picture = PictureRect();
    if (!m_picture.isNull()) {
        painter.drawPixmap(picture, m_picture);
    }
    painter.setFont(font());
    const QFontMetrics metrics(font());
    m_painted.clear();
    for (const KeyViewItem& item : m_items) {
        const LayoutRect key = OffsetRect(item.key, picture.left(), picture.top());
        const LayoutRect label = OffsetRect(item.label, picture.left(), picture.top());
        const ViewPoint mid0{item.mid0.x + picture.left(), item.mid0.y + picture.top()};
        const ViewPoint mid1{item.mid1.x + picture.left(), item.mid1.y + picture.top()};
        QStringList texts;
        int textWidth = 0;
        for (const std::string& text : KeyViewTexts(item, m_keys, TranslateText)) {
            texts << QString::fromStdString(text);
            textWidth = std::max(textWidth, metrics.horizontalAdvance(texts.back()));
        }
        const LayoutRect fitted = FitLabelArea(label, mid1.x, textWidth);
        const ViewPoint end = AnchorPoint(fitted, mid1);

        painter.setPen(QPen(kLine, 1));
        painter.drawPolyline(QPolygon({ToQt(RectCentre(key)), ToQt(mid0), ToQt(mid1), ToQt(end)}));

        painter.setPen(Qt::white);
        const QRect area = ToQt(fitted);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;
        if (texts.size() == 1) {
            painter.drawText(area, flags, texts[0]);
        } else if (texts.size() == 2) {
            painter.drawText(area.translated(0, -overlay::kMultiTextShift), flags, texts[0]);
            painter.drawText(area.translated(0, overlay::kMultiTextShift), flags, texts[1]);
        }
        m_painted.push_back({area, texts});
    }
}
