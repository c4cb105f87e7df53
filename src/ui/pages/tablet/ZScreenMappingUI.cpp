/*
 * Paints and drives the screen mapping control. ZMappingController holds the geometry and the
 * mapped areas; this widget gives it the widget size, the display list and the tablet layout,
 * passes mouse and arrow key input to it, and posts the hub messages it returns. Layout rebuilds
 * the screen boxes on every resize and takes new screen captures only when asked to, when the
 * rebuild fails or when the number of displays changed. TurnPicture keeps the picture turned by
 * the controller's rotation after each record is applied. Painting draws the thumbnails, the
 * tablet, the areas and then the XOR corner lines on top.
 */
#include "ui/pages/tablet/ZScreenMappingUI.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include "app/CmdMsgHub.h"
#include "display/ZDisplayDevices.h"
#include "settings/AppConfig.h"
#include "ui/controls/UiText.h"

namespace {

QRect ToQRect(const mapping::Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The brand stores colours as 0xAARRGGBB; the area outlines are opaque.
QColor BrandColor(const std::string& member, QRgb fallback) {
    const std::uint32_t argb = AppConfig::Instance().GetColor(member);
    // A stored colour is made opaque: 0x80F75D1F becomes 0xFFF75D1F. Zero takes the fallback.
    return QColor::fromRgb(argb != 0 ? (argb | 0xFF000000U) : fallback);
}

// A capture of one flat colour shows nothing of the screen (the offscreen and some virtual
// platforms hand back a black image): the outline with the name says more.
bool ShowsSomething(const QPixmap& capture) {
    if (capture.isNull()) {
        return false;
    }
    // Scaling to 16 × 16 limits the check to 256 pixels whatever the screen size. Any pixel that
    // differs from the top-left one counts as content.
    const QImage probe = capture.toImage().scaled(16, 16);
    const QRgb first = probe.pixel(0, 0);
    for (int y = 0; y < probe.height(); ++y) {
        for (int x = 0; x < probe.width(); ++x) {
            if (probe.pixel(x, y) != first) {
                return true;
            }
        }
    }
    return false;
}

QScreen* ScreenAt(const DisplayInfo& d) {
    // Only a screen with exactly the same geometry matches. A display that matches none gets no
    // capture and is drawn as an outline with its name.
    const QRect want(d.x, d.y, d.width, d.height);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == want) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

ZScreenMappingUI::ZScreenMappingUI(QWidget* parent, const platform::IDisplays& displays)
    : QWidget(parent), m_displays(displays) {
    setObjectName("ZScreenMappingUI");
    UiText::KeepLeftToRight(this);
    setMouseTracking(true);
    // Small enough for a 1000 x 600 window; the controller fits the boxes to any size.
    setMinimumSize(400, 260);
    // Keyboard users move the areas with the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    UiText::SetAccessibleName(this, "屏幕映射");
}

void ZScreenMappingUI::Reload(std::optional<mapping::TabletLayout> layout,
                              const QString& picturePath, const MappingRecord& record) {
    // An empty path gives a null picture, so the controller is given a width and height of 0.
    m_picture = picturePath.isEmpty() ? QPixmap() : QPixmap(picturePath);
    m_controller.SetTablet(std::move(layout), m_picture.width(), m_picture.height());
    RebuildScreens();
    ApplyRecord(record);
}

void ZScreenMappingUI::RebuildScreens() {
    Layout(true);
}

void ZScreenMappingUI::Layout(bool capture) {
    ZDisplayDevices devices(m_displays);
    devices.BuildDisplayList();
    const std::vector<DisplayInfo>& list = devices.Displays();
    m_controller.SetControlRect({0, 0, width(), height()});
    const bool ok = m_controller.RebuildScreens(list) == mapping::ScreensStatus::kOk;
    // PaintThumbnails pairs captures with the controller's rects by index, so a changed display
    // count forces a new capture. On failure the list is cleared and stays empty.
    if (!ok || list.size() != m_thumbnails.size()) {
        capture = true;
    }
    if (capture) {
        m_thumbnails.clear();
    }
    if (ok && capture) {
        for (const DisplayInfo& d : list) {
            Thumbnail t;
            t.name = QString::fromStdString(d.deviceName);
            t.size = QSize(d.width, d.height);
            if (QScreen* screen = ScreenAt(d)) {
                // A null grab (no capture on this platform) leaves the outline with the name.
                t.capture = screen->grabWindow(0);
                if (!ShowsSomething(t.capture)) {
                    t.capture = QPixmap();
                }
            }
            m_thumbnails.push_back(std::move(t));
        }
    }
    // The current record is applied again after the rebuild of the boxes, followed by the turned
    // picture and a repaint.
    m_controller.ApplyRecord(m_controller.Record());
    TurnPicture();
    update();
}

void ZScreenMappingUI::ApplyRecord(const MappingRecord& record) {
    m_controller.ApplyRecord(record);
    TurnPicture();
    update();
}

void ZScreenMappingUI::TurnPicture() {
    m_turnedAngle = m_controller.Rotation();
    m_turnedPicture = m_picture.isNull() ? QPixmap()
                                         : m_picture.transformed(QTransform().rotate(m_turnedAngle),
                                                                 Qt::SmoothTransformation);
}

bool ZScreenMappingUI::Blocked() const {
    // Without a callback, input is never blocked.
    return m_blocked && m_blocked();
}

void ZScreenMappingUI::Post(const std::optional<HubPost>& post) {
    if (post) {
        PostCmdMsg(post->name, post->payload);
    }
}

void ZScreenMappingUI::ShowCursor(mapping::HitCode hit) {
    switch (hit) {
        case mapping::kHitTop:
        case mapping::kHitBottom:
            setCursor(Qt::SizeVerCursor);
            break;
        case mapping::kHitLeft:
        case mapping::kHitRight:
            setCursor(Qt::SizeHorCursor);
            break;
        case mapping::kHitInside:
            setCursor(Qt::SizeAllCursor);
            break;
        default:
            unsetCursor();
            break;
    }
}

void ZScreenMappingUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Blocked()) {
        return;
    }
    const QPoint at = event->position().toPoint();
    Post(m_controller.ButtonDown(at.x(), at.y()));
    // The resize cursor is shown only when the press started a drag.
    if (m_controller.Dragging()) {
        ShowCursor(m_controller.DragHit());
    }
}

void ZScreenMappingUI::mouseMoveEvent(QMouseEvent* event) {
    if (Blocked()) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // Without a drag, moving only sets the cursor for what lies under the pointer.
    if (!m_controller.Dragging()) {
        ShowCursor(m_controller.CursorHit(at.x(), at.y()));
        return;
    }
    const std::optional<HubPost> post = m_controller.MouseMove(at.x(), at.y());
    // Repaints only when the move produced a message.
    if (post) {
        Post(post);
        update();
    }
}

void ZScreenMappingUI::mouseReleaseEvent(QMouseEvent* event) {
    // Release is not checked against Blocked, so a left-button drag in progress still gets its
    // ButtonUp.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    Post(m_controller.ButtonUp());
}

void ZScreenMappingUI::keyPressEvent(QKeyEvent* event) {
    if (Blocked()) {
        return;
    }
    // Shift+Left gives dx = -10, and Left alone gives dx = -1.
    const int step = (event->modifiers() & Qt::ShiftModifier) != 0 ? 10 : 1;
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Space:
            // Switches which area the arrows move; the dashed outline in PaintAreas follows the
            // switch.
            m_keysMoveScreenArea = !m_keysMoveScreenArea;
            update();
            return;
        default:
            // Keys other than the arrows and Space go to QWidget's handling.
            QWidget::keyPressEvent(event);
            return;
    }
    // MoveArea can return several messages, and each is posted in order.
    for (const HubPost& post : m_controller.MoveArea(m_keysMoveScreenArea, dx, dy)) {
        Post(post);
    }
    update();
}

void ZScreenMappingUI::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size lays the screens out again; they are captured only when there are none yet.
    Layout(false);
}

void ZScreenMappingUI::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintThumbnails(p);
    PaintTablet(p);
    PaintAreas(p);
    PaintCornerLines(p);
}

void ZScreenMappingUI::PaintThumbnails(QPainter& p) const {
    const std::vector<mapping::Rect>& rects = m_controller.Thumbnails();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Bounded by both lists, so a capture list shorter than the boxes leaves the extra boxes
    // unpainted.
    for (std::size_t i = 0; i < rects.size() && i < m_thumbnails.size(); ++i) {
        const QRect r = ToQRect(rects[i]);
        const Thumbnail& t = m_thumbnails[i];
        if (!t.capture.isNull()) {
            p.drawPixmap(r, t.capture);
        } else {
            // Fallback box: a dark fill with the display's name and pixel size, for example "1920
            // × 1080".
            p.fillRect(r, QColor(36, 38, 44));
            p.setPen(QColor(170, 170, 170));
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                       t.name + "\n" + QString("%1 × %2").arg(t.size.width()).arg(t.size.height()));
        }
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void ZScreenMappingUI::PaintTablet(QPainter& p) const {
    const mapping::RotatedDrawing& d = m_controller.Rotated();
    // With no picture, a dashed rounded outline stands for the tablet.
    if (!m_turnedPicture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(ToQRect(d.box), m_turnedPicture);
    } else {
        p.setPen(QPen(QColor(80, 80, 80), 1, Qt::DashLine));
        p.drawRoundedRect(ToQRect(d.box).adjusted(0, 0, -1, -1), 8, 8);
    }
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(d.workArea).adjusted(0, 0, -1, -1));
}

void ZScreenMappingUI::PaintAreas(QPainter& p) const {
    // With no screen boxes, neither area is drawn.
    if (m_controller.Thumbnails().empty()) {
        return;
    }
    const QColor colour = BrandColor("Color_MapRect", qRgb(0xF7, 0x5D, 0x1F));
    p.setPen(QPen(colour, 1));
    QColor fill = colour;
    // An alpha of 40 out of 255 keeps the thumbnail and picture visible under the fill.
    fill.setAlpha(40);
    p.setBrush(fill);
    p.drawRect(ToQRect(m_controller.ScreenArea()).adjusted(0, 0, -1, -1));
    p.drawRect(ToQRect(m_controller.Rotated().tabletArea).adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        // The area the arrow keys move.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        const mapping::Rect& keyed =
            m_keysMoveScreenArea ? m_controller.ScreenArea() : m_controller.Rotated().tabletArea;
        // Inset by 2 pixels so the dashed line sits inside the solid outline.
        p.drawRect(ToQRect(keyed).adjusted(2, 2, -3, -3));
    }
}

void ZScreenMappingUI::PaintCornerLines(QPainter& p) const {
    if (m_controller.Thumbnails().empty()) {
        return;
    }
    const mapping::Rect& s = m_controller.ScreenArea();
    const mapping::Rect& t = m_controller.Rotated().tabletArea;
    // XOR keeps the lines visible over any colour beneath. The mode is reset afterwards so that
    // later painting blends normally. Each line joins the same corner of the screen area and the
    // tablet area.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.drawLine(s.left, s.top, t.left, t.top);
    p.drawLine(s.left, s.bottom, t.left, t.bottom);
    p.drawLine(s.right, s.top, t.right, t.top);
    p.drawLine(s.right, s.bottom, t.right, t.bottom);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
