/*
 * A frameless base dialog that draws its own caption strip with minimise and close buttons, and
 * handles dragging and resizing itself. Create calls CreateUI, InitSize and InitWindow in that
 * order, so a subclass's content exists before it is sized and is attached before the caption
 * height is set. Mouse handlers turn a left press near an edge into a system resize, and a press
 * on a free part of the caption into a system move. The font helpers share two file-level lists,
 * which cache the face the font system chose for the current list of wanted faces.
 */
#include "ui/dialogs/ZBaseDialog.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"

namespace {

// Width in pixels of the resize band along each edge: on an 800-wide window, x below 4 or x at 796
// and above counts as an edge.
constexpr int kSizeBox = 4;

// Controls that keep their clicks even inside the caption strip.
bool IsClickable(const QWidget* widget) {
    // Walks up from the widget through its parents and stops below the window, so a label inside a
    // button still counts as the button. A null widget, meaning no child at the point, gives
    // false, so an empty stretch of caption drags.
    for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || w->property("clickable").toBool()) {
            return true;
        }
    }
    return false;
}

}  // namespace

ZBaseDialog::ZBaseDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ZBaseDialog");
    // Without the system frame, the caption strip built in CreateUI and the handlers below take
    // over moving, resizing and closing.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Closing only ends or hides the dialog, so the owner can still read results after done
    // returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Tracking is needed so mouseMoveEvent runs with no button held and can set the resize cursor
    // while hovering over an edge.
    setMouseTracking(true);
}

void ZBaseDialog::Create() {
    QWidget* root = CreateUI();
    InitSize();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(root);
    InitWindow();
}

QWidget* ZBaseDialog::CreateUI() {
    auto* root = new QWidget(this);
    root->setObjectName("ZBaseDialog_Root");
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet("#ZBaseDialog_Root { background: #D0E7F4; border: 1px solid #9FB6C6; }");
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* caption = new QWidget(root);
    caption->setFixedHeight(30);
    auto* row = new QHBoxLayout(caption);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    auto* minimise = MakeImageButton(caption, "btnMin", "Login\\btn_min.png",
                                     "Login\\btn_min_hot.png", QSize(30, 28));
    auto* close = MakeImageButton(caption, "btnClose", "Login\\btn_close.png",
                                  "Login\\btn_close_hot.png", QSize(30, 28));
    row->addWidget(minimise);
    row->addWidget(close);
    UiText::SetAccessibleName(minimise, "最小化");
    UiText::SetAccessibleName(close, "关闭");
    connect(minimise, &QPushButton::clicked, this, [this] { showMinimized(); });
    // Ends the dialog with kClosedByButton, which is 2.
    connect(close, &QPushButton::clicked, this, [this] { done(kClosedByButton); });
    column->addWidget(caption);

    m_clientTab = new QStackedWidget(root);
    m_clientTab->setObjectName("MainWndClientTab");
    m_clientTab->setStyleSheet("#MainWndClientTab { background: #AAAAAA; }");
    // Stretch factor 1 lets the client tab take all the height below the 30-pixel caption.
    column->addWidget(m_clientTab, 1);
    return root;
}

namespace {

// The interface faces in order; "微软雅黑" is the interface face, which the language table
// names for each language.
QStringList WantedFaces() {
    return {UiText::Tr("微软雅黑"), "Noto Sans", "DejaVu Sans", "WenQuanYi Micro Hei", "Sans Serif"};
}

// The face the font system settles on for the list, put first (see ResolveUiFace).
QStringList g_resolvedFor;
QStringList g_resolvedFaces;

}  // namespace

void ZBaseDialog::ResolveUiFace() {
    const QStringList wanted = WantedFaces();
    // WantedFaces passes its first entry through UiText::Tr, so a language change alters the list
    // and forces a new lookup. An unchanged list returns at once.
    if (wanted == g_resolvedFor) {
        return;
    }
    QFont probe;
    probe.setFamilies(wanted);
    probe.setPixelSize(13);
    g_resolvedFaces = wanted;
    // QFontInfo reports the family that was actually matched. Putting it first makes later fonts
    // name it directly, and the wanted faces stay behind it as fallbacks.
    g_resolvedFaces.prepend(QFontInfo(probe).family());
    g_resolvedFor = wanted;
}

QFont ZBaseDialog::UiFont(int pixelSize, bool bold) {
    const QStringList wanted = WantedFaces();
    QFont font;
    // Before ResolveUiFace has run, or after the list has changed, this falls back to the raw
    // wanted list, which still works but repeats the search.
    font.setFamilies(wanted == g_resolvedFor ? g_resolvedFaces : wanted);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void ZBaseDialog::InitSize() {
    resize(800, 600);
    setMinimumSize(800, 600);
    setFont(UiFont(13));
}

void ZBaseDialog::InitWindow() {
    SetCaptionHeight(30);
    raise();
    activateWindow();
}

bool ZBaseDialog::IsCaptionPoint(const QPoint& point) const {
    // The point must lie in rows 0 to captionHeight−1: with a caption height of 30, y=29 qualifies
    // and y=30 does not.
    if (point.y() < 0 || point.y() >= m_captionHeight || !rect().contains(point)) {
        return false;
    }
    return !IsClickable(childAt(point));
}

Qt::Edges ZBaseDialog::EdgesAt(const QPoint& p) const {
    Qt::Edges edges;
    // A maximised or fixed-size window, where minimum equals maximum, reports no edges, so it
    // neither resizes nor shows resize cursors.
    if (isMaximized() || minimumSize() == maximumSize()) {
        return edges;
    }
    // The edge flags combine, so a press at (2,2) gives Left|Top, which is a corner resize.
    if (p.x() < kSizeBox) edges |= Qt::LeftEdge;
    if (p.x() >= width() - kSizeBox) edges |= Qt::RightEdge;
    if (p.y() < kSizeBox) edges |= Qt::TopEdge;
    if (p.y() >= height() - kSizeBox) edges |= Qt::BottomEdge;
    return edges;
}

void ZBaseDialog::mousePressEvent(QMouseEvent* event) {
    // The window handle is null until a native window exists; such presses go to QDialog
    // unchanged.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        const QPoint p = event->position().toPoint();
        // Edges are tested before the caption, so the top 4 pixels of the caption resize the
        // window instead of moving it.
        if (const Qt::Edges edges = EdgesAt(p); edges) {
            windowHandle()->startSystemResize(edges);
            return;
        }
        if (IsCaptionPoint(p)) {
            windowHandle()->startSystemMove();
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void ZBaseDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && IsCaptionPoint(event->position().toPoint())) {
        if (m_maximiseAllowed) {
            isMaximized() ? showNormal() : showMaximized();
        }
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void ZBaseDialog::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    // Opposite corners share a diagonal cursor: top-left and bottom-right use FDiag, while
    // top-right and bottom-left use BDiag.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    QDialog::mouseMoveEvent(event);
}

void ZBaseDialog::changeEvent(QEvent* event) {
    // A maximise request from the window manager is undone unless the window allows it.
    if (event->type() == QEvent::WindowStateChange && !m_maximiseAllowed &&
        (windowState() & Qt::WindowMaximized)) {
        // Only the maximised bit is cleared; other state bits, such as minimised, are kept.
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
    QDialog::changeEvent(event);
}

void ZBaseDialog::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the program's windows; only their buttons do.
    if (event->key() == Qt::Key_Escape) {
        // The ignored key propagates to the parent instead of reaching QDialog's handling, which
        // would reject the dialog on Escape.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
