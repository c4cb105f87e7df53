/*
 * Paints and edits the pressure curve in a fixed 200 x 200 widget. A PressureCurveEditor holds the
 * two control points in widget pixels with y growing upward, so drawing flips y as height() - y;
 * this view forwards mouse and arrow-key input to the editor and repaints when the editor reports
 * a change. When a drag ends, or a run of key moves is released, loses focus or switches points,
 * the points are posted with the widget size as "PressureControlPointChanged", which the pen page
 * turns into a saved curve. SetPoints loads stored points converted from pressure units, and
 * ShowLivePressure marks the pen's current pressure as a dot on the curve.
 */
#include "ui/pages/pen/ZPressureControlUI.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "ui/controls/UiText.h"
#include "app/CmdMsgHub.h"
#include "settings/AppConfig.h"

namespace {

constexpr QRgb kGridColour = qRgb(220, 220, 220);
constexpr QRgb kCurveColour = 0xFF000000;
constexpr QRgb kSecondPointColour = 0xFF2B2B2B;
constexpr QRgb kFirstPointColour = 0xFFF08300;
constexpr QRgb kLiveColour = 0xFFA349A4;
constexpr int kPointRadius = 5;

}  // namespace

ZPressureControlUI::ZPressureControlUI(QWidget* parent) : QWidget(parent) {
    setObjectName("ZPressureControlUI");
    UiText::KeepLeftToRight(this);
    setFixedSize(200, 200);
    // Painting may be opaque because paintEvent fills the whole rect before drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The editor needs the size before the first press; resizeEvent keeps it current afterwards.
    m_editor.SetSize(width(), height());
}

void ZPressureControlUI::SetPoints(const CurvePoints& curve, std::uint32_t maxP) {
    // Loading points also turns mouse input back on for the widget.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_editor.SetPoints(CurveToPixels(curve, maxP, width(), height()));
    update();
}

void ZPressureControlUI::ShowLivePressure(std::uint32_t pressure, std::uint32_t maxP) {
    // An unchanged pressure and maximum trigger no repaint.
    if (pressure == m_livePressure && maxP == m_liveMaxP) {
        return;
    }
    m_livePressure = pressure;
    m_liveMaxP = maxP;
    update();
}

void ZPressureControlUI::resizeEvent(QResizeEvent* event) {
    m_editor.SetSize(width(), height());
    QWidget::resizeEvent(event);
}

void ZPressureControlUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // With no callback set the editor is taken as not shown.
    const bool shown = m_keyEditorShown && m_keyEditorShown();
    if (m_editor.Press(at.x(), at.y(), shown)) {
        // Qt keeps the mouse with the pressed widget until the release, as a capture would;
        // the editor holds the position inside, as a clipped cursor would be.
        QToolTip::hideText();
    }
}

void ZPressureControlUI::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A repaint happens only when the editor reports that the move changed a point.
    if (m_editor.Move(at.x(), at.y())) {
        update();
    }
}

void ZPressureControlUI::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const auto points = m_editor.Release();
    // An empty result means no drag was under way, so nothing is posted.
    if (!points) {
        return;
    }
    PostPoints(*points);
}

void ZPressureControlUI::PostPoints(const CurvePixels& points) {
    Json::Value payload(Json::objectValue);
    // The page rebuilds the curve from these members, reading any missing one as 0.
    payload["Width"] = Json::Int64(width());
    payload["Height"] = Json::Int64(height());
    payload["PtX1"] = Json::Int64(points.pt1.x);
    payload["PtY1"] = Json::Int64(points.pt1.y);
    payload["PtX0"] = Json::Int64(points.pt0.x);
    payload["PtY0"] = Json::Int64(points.pt0.y);
    PostCmdMsg("PressureControlPointChanged", payload);
}

void ZPressureControlUI::keyPressEvent(QKeyEvent* event) {
    // Up adds to y because the editor's y grows upward: Shift+Up raises the chosen point by 10
    // pixels.
    const int step = (event->modifiers() & Qt::ShiftModifier) != 0 ? 10 : 1;
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = step; break;
        case Qt::Key_Down: dy = -step; break;
        default:
            // Every other key goes to the base class, so keys such as Tab still work.
            QWidget::keyPressEvent(event);
            return;
    }
    // m_keyMoved is set only when Nudge reports that the point actually moved, so a push against a
    // limit posts nothing.
    if (m_editor.Nudge(m_keyPoint, dx, dy)) {
        m_keyMoved = true;
        update();
    }
}

void ZPressureControlUI::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats; the points are stored once, when it is let go.
    if (!event->isAutoRepeat()) {
        StoreKeyMoves();
    }
    QWidget::keyReleaseEvent(event);
}

void ZPressureControlUI::StoreKeyMoves() {
    // The flag is cleared before posting, so one run of moves posts exactly once whichever event
    // ends it.
    if (m_keyMoved) {
        m_keyMoved = false;
        PostPoints(m_editor.Points());
    }
}

void ZPressureControlUI::focusInEvent(QFocusEvent* event) {
    // Coming from behind (Shift+Tab) the second point is the first one met.
    m_keyPoint = event->reason() == Qt::BacktabFocusReason ? 1 : 0;
    update();
    QWidget::focusInEvent(event);
}

void ZPressureControlUI::focusOutEvent(QFocusEvent* event) {
    StoreKeyMoves();
    update();
    QWidget::focusOutEvent(event);
}

bool ZPressureControlUI::focusNextPrevChild(bool next) {
    // Tab visits the second point before it leaves, Shift+Tab the first: never a trap.
    if (hasFocus() && next && m_keyPoint == 0) {
        StoreKeyMoves();
        m_keyPoint = 1;
        update();
        // Returning true keeps the focus here while the chosen point changes.
        return true;
    }
    if (hasFocus() && !next && m_keyPoint == 1) {
        StoreKeyMoves();
        m_keyPoint = 0;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void ZPressureControlUI::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const std::uint32_t background = AppConfig::Instance().GetColor("PressureControlUI_BkColor");
    // A configured colour of 0 is taken as unset, and the light grey fallback is used.
    painter.fillRect(rect(), QColor::fromRgba(background != 0 ? background : 0xFFEDEDED));
    // The grid, curve and live dot are drawn inside a one-pixel inset.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    PaintGrid(painter, inner);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintCurve(painter, inner);
    PaintLiveDot(painter, inner);
    PaintPoint(painter, m_editor.Points().pt1, kSecondPointColour);
    painter.setClipRect(rect());
    // The first point is drawn after the second, so it stays on top where the two overlap.
    PaintPoint(painter, m_editor.Points().pt0, kFirstPointColour);
    painter.setClipping(false);
    if (hasFocus()) {
        // The point the arrow keys move wears a ring.
        const CurvePixel& chosen = m_keyPoint == 1 ? m_editor.Points().pt1 : m_editor.Points().pt0;
        painter.setPen(QPen(QColor::fromRgba(kFirstPointColour), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring's radius is 3 pixels larger than the point's: 8 against 5.
        painter.drawEllipse(QPointF(chosen.x, height() - chosen.y), kPointRadius + 3,
                            kPointRadius + 3);
    }
}

void ZPressureControlUI::PaintGrid(QPainter& painter, const QRect& inner) const {
    painter.setPen(QColor(kGridColour));
    const int w = inner.width();
    const int h = inner.height();
    for (int k = 0; k < 8; ++k) {
        // The remainder is spread over the first gaps: with the 198-pixel inner height, h / 8 is
        // 24 and h % 8 is 6, so the first six gaps are 25 pixels, the last two 24, and the last
        // line sits at 174; the closing rectangle draws the far edges.
        const int y = inner.top() + k * (h / 8) + std::min(k, h % 8);
        const int x = inner.left() + k * (w / 8) + std::min(k, w % 8);
        painter.drawLine(inner.left(), y, inner.left() + w, y);
        painter.drawLine(x, inner.top(), x, inner.top() + h);
    }
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
}

void ZPressureControlUI::PaintCurve(QPainter& painter, const QRect& inner) const {
    const int w = inner.width();
    const int h = inner.height();
    const int bottom = inner.top() + h;
    // CurveHeights gives one height per pixel column, measured up from the inner bottom.
    const std::vector<std::int32_t> heights = CurveHeights(m_editor.Points(), w, h);
    QPolygonF line;
    line.reserve(static_cast<int>(heights.size()));
    for (int x = 0; x < static_cast<int>(heights.size()); ++x) {
        line << QPointF(inner.left() + x, bottom - heights[static_cast<std::size_t>(x)]);
    }
    painter.setPen(QPen(QColor::fromRgba(kCurveColour), 1.0));
    painter.drawPolyline(line);
}

void ZPressureControlUI::PaintPoint(QPainter& painter, const CurvePixel& point, QRgb colour) const {
    // The editor's upward y is flipped to screen y.
    const QPointF centre(point.x, height() - point.y);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawEllipse(centre, kPointRadius, kPointRadius);
}

void ZPressureControlUI::PaintLiveDot(QPainter& painter, const QRect& inner) const {
    // A pressure or maximum of 0 hides the dot.
    if (m_livePressure == 0 || m_liveMaxP == 0) {
        return;
    }
    const CurvePixel at =
        CurvePointAt(m_editor.Points(), inner.width(), inner.height(), m_liveMaxP, m_livePressure);
    // The dot is placed in inner coordinates, offset by the one-pixel inset.
    const QPointF centre(inner.left() + at.x, inner.top() + inner.height() - at.y);
    painter.setPen(QPen(QColor::fromRgba(kLiveColour), 1.5));
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(centre, 4.0, 4.0);
    // Where the pen is on the input axis.
    painter.setPen(QPen(QColor::fromRgba(kLiveColour), 1.0, Qt::DotLine));
    // The dotted line runs from the inner bottom up to the dot's lower edge, 4 pixels below its
    // centre.
    painter.drawLine(QPointF(centre.x(), inner.bottom()), QPointF(centre.x(), centre.y() + 4));
}
