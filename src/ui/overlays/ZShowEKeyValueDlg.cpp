/*
 * Shows a full-display picture of a device with a leader line from each key to a label naming its
 * function, and closes it on a repeat request, Escape, a left click, the close button or certain
 * command messages. ShowEKeyValue sizes the window to the target, shows it, takes the keyboard and
 * posts a message back to itself. OnCmdMsg answers that message with Prepare, which loads the
 * layout, the picture and the profile's entries and asks for a repaint. paintEvent draws from
 * m_entries and records each label in m_painted. CloseView clears m_devType, so the next request
 * for that type opens the view again instead of closing it.
 */
#include "ui/overlays/ZShowEKeyValueDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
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
const QColor kLabelBack(0x1C, 0x1C, 0x1C);
const QColor kLabelEdge(0x5A, 0x5A, 0x5A);
constexpr int kCloseSize = 19;
// A multi-function key's functions are set in columns of this many rows.
constexpr std::size_t kRowsPerColumn = 5;
constexpr int kLabelPadding = 6;
constexpr int kColumnGap = 16;
constexpr int kCloseMargin = 12;

QPoint ToQt(const ViewPoint& p) {
    return {p.x, p.y};
}
// LayoutRect's right and bottom are exclusive while QRect's two-corner form is inclusive, hence
// the minus one: left 10 and right 20 give a QRect 10 pixels wide.
QRect ToQt(const LayoutRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// A plain function wrapper around Translate, passed to KeyMapEntries as its translator.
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
    // The close button goes through CloseView, so the keyboard grab is released and the shown
    // device forgotten.
    connect(m_close, &QPushButton::clicked, this, [this] { CloseView(); });
    return root;
}

void ZShowEKeyValueDlg::InitSize() {
    // Only a starting size: ShowEKeyValue fixes the size to the target rectangle.
    resize(800, 600);
    setFont(UiFont(12));
    UiText::SetAccessibleName(this, "快捷键");
}

void ZShowEKeyValueDlg::InitWindow() {
    // No caption strip, so the whole window is the view.
    SetCaptionHeight(0);
}

ZShowEKeyValueDlg::Outcome ZShowEKeyValueDlg::ShowEKeyValue(const platform::Rect& target,
                                                            const std::string& devType,
                                                            const std::string& appPath) {
    // A visible view for the same type is a toggle and closes. A request for another type while
    // one is visible falls through and re-targets the same window.
    if (isVisible() && devType == m_devType) {
        CloseView();
        return kClosed;
    }
    DeviceLayout layout;
    // An empty type is refused because an empty m_devType means nothing is shown. Prepare reads
    // the layout again here only to test that it exists.
    if (devType.empty() || !GetDeviceLayout(devType, &layout)) {
        return kNoLayout;
    }
    m_target = target;
    m_devType = devType;
    // Remembers the device that is current now, so OnCmdMsg can close the view once that device
    // stops being current.
    m_owner.OpenForCurrent();
    m_appPath = appPath;
    // Keeps the window at least one pixel wide and high even for an empty or inverted target.
    setFixedSize(std::max(1, target.Width()), std::max(1, target.Height()));
    move(target.left, target.top);
    show();
    raise();
    // The view covers the screen and never takes the focus from the user's program; while it
    // is up it takes the keyboard so that Escape closes it.
    grabKeyboard();
    // Loading is deferred to the message loop: the window shows first, and OnCmdMsg runs Prepare
    // when this message comes back. The payload is not read.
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
    releaseKeyboard();
    hide();
    m_owner.Close();
    // Clearing the type is what turns the next same-type request into an open rather than a close.
    m_devType.clear();
    m_painted.clear();
}

void ZShowEKeyValueDlg::Prepare() {
    // Everything is reset before the lookup, so a failed lookup leaves only the background to
    // paint.
    m_entries.clear();
    m_keys = ExpressKeyRecord();
    m_picture = QPixmap();
    m_pictureSize = QSize();
    DeviceLayout layout;
    if (m_devType.empty() || !GetDeviceLayout(m_devType, &layout)) {
        return;
    }
    // Negative layout sizes are clamped to zero, which leaves an empty picture rectangle.
    m_pictureSize = QSize(std::max(0, layout.width), std::max(0, layout.height));
    if (!layout.picturePath.empty()) {
        m_picture.load(QString::fromStdString(layout.picturePath));
    }
    Json::Value view;
    GetKeyView(m_devType, &view);
    // A type without key settings (a pen's layout) has no functions to show.
    if (ReadProfileKeys(ZSettingsDocument::Instance(), m_devType, m_appPath, &m_keys)) {
        m_entries = KeyMapEntries(layout, ReadKeyViewItems(view), m_keys, TranslateText);
    }
    update();
}

// Centres the picture in the window. A 1600x900 picture in a 1920x1080 window starts at (160, 90);
// a larger picture gets negative offsets.
QRect ZShowEKeyValueDlg::PictureRect() const {
    return QRect((width() - m_pictureSize.width()) / 2, (height() - m_pictureSize.height()) / 2,
                 m_pictureSize.width(), m_pictureSize.height());
}

void ZShowEKeyValueDlg::resizeEvent(QResizeEvent* event) {
    ZBaseDialog::resizeEvent(event);
    // Keeps the close button 12 pixels from the top-right corner. At width 1920 it sits at x =
    // 1920 - 19 - 12 = 1889. raise keeps it above the root.
    m_close->move(width() - kCloseSize - kCloseMargin, kCloseMargin);
    m_close->raise();
}

void ZShowEKeyValueDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CloseView();
        return;
    }
    ZBaseDialog::keyPressEvent(event);
}

void ZShowEKeyValueDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        CloseView();
        return;
    }
    ZBaseDialog::mousePressEvent(event);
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
    const int row = metrics.height();

    struct Label {
        QRect box;
        std::vector<std::vector<std::string>> columns;
        std::vector<int> widths;
        QStringList texts;
    };
    std::vector<Label> labels;
    // Lines first, every label over them after: a line may pass under another key's label
    // but never runs through its text.
    painter.setPen(QPen(kLine, 1));
    for (const KeyMapEntry& entry : m_entries) {
        const KeyViewItem& item = entry.item;
        // Item coordinates are relative to the picture; they are shifted into window coordinates
        // here.
        const LayoutRect key = OffsetRect(item.key, picture.left(), picture.top());
        const LayoutRect area = OffsetRect(item.label, picture.left(), picture.top());
        const ViewPoint mid0{item.mid0.x + picture.left(), item.mid0.y + picture.top()};
        const ViewPoint mid1{item.mid1.x + picture.left(), item.mid1.y + picture.top()};
        Label label;
        label.columns = TextColumns(entry.texts, kRowsPerColumn);
        int width = 0;
        std::size_t rows = 0;
        for (const auto& column : label.columns) {
            int columnWidth = 0;
            for (const std::string& text : column) {
                label.texts << QString::fromStdString(text);
                columnWidth = std::max(columnWidth, metrics.horizontalAdvance(label.texts.back()));
            }
            label.widths.push_back(columnWidth);
            // The gap is added only between columns: widths 40 and 60 give 40, then 40 + 60 + 16 =
            // 116.
            width += columnWidth + (width > 0 ? kColumnGap : 0);
            rows = std::max(rows, column.size());
        }
        // The height follows the tallest column: 3 rows at a font height of 17 give 51 + 2 × 6 =
        // 63.
        const int height = static_cast<int>(rows) * row + 2 * kLabelPadding;
        const LayoutRect fitted = FitLabelArea(area, mid1.x, width + 2 * kLabelPadding);
        const int middle = (area.top + area.bottom) / 2;
        // The label takes its left and right from the fitted area and is centred vertically on the
        // middle of the item's label area.
        LayoutRect box{fitted.left, middle - height / 2, fitted.right, middle - height / 2 + height};
        label.box = ToQt(box);
        // Fallback entries get a label but no leader line.
        if (!entry.fallback) {
            const ViewPoint end = AnchorPoint(box, mid1);
            painter.drawPolyline(
                QPolygon({ToQt(RectCentre(key)), ToQt(mid0), ToQt(mid1), ToQt(end)}));
        }
        labels.push_back(std::move(label));
    }
    // Rebuilt on every paint, so PaintedLabels always matches the last frame.
    m_painted.clear();
    for (const Label& label : labels) {
        painter.setPen(kLabelEdge);
        painter.setBrush(kLabelBack);
        painter.drawRoundedRect(label.box, 4, 4);
        painter.setPen(Qt::white);
        int x = label.box.left() + kLabelPadding;
        for (std::size_t c = 0; c < label.columns.size(); ++c) {
            int y = label.box.top() + kLabelPadding;
            for (const std::string& text : label.columns[c]) {
                painter.drawText(QRect(x, y, label.widths[c], row),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 QString::fromStdString(text));
                y += row;
            }
            // x advances by the same widths and gap that sized the box, so the text fits inside
            // it.
            x += label.widths[c] + kColumnGap;
        }
        m_painted.push_back({label.box, label.texts});
    }
}
