/*
 * Draws the pointer's path into an off-screen ARGB image, with the latest raw pressure setting the
 * line width, and paints the background colour under that image. PressureStroke decides when a
 * press starts a stroke, which moves yield a Bezier segment and what the peak is. This widget only
 * feeds it mouse events and pressures and renders the segments it returns.
 */
#include "ui/pages/pen/ZPressureTestUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "settings/AppConfig.h"

namespace {

constexpr QRgb kPenColour = 0xFFA349A4;
// The line width is pressure / 800. For example, 4000 gives 5.0 pixels; 0 gives a zero-width QPen,
// which Qt draws as a one-pixel cosmetic line.
constexpr double kPressurePerWidth = 800.0;

QColor Background() {
    const std::uint32_t colour = AppConfig::Instance().GetColor("PressureTestUI_BkColor");
    // A configured value of 0 counts as unset and falls back to the fixed colour.
    return QColor::fromRgba(colour != 0 ? colour : 0xFFEDEDED);
}

}  // namespace

ZPressureTestUI::ZPressureTestUI(QWidget* parent) : QWidget(parent) {
    setObjectName("ZPressureTestUI");
    setFixedSize(200, 200);
    setMouseTracking(true);
}

void ZPressureTestUI::resizeEvent(QResizeEvent* event) {
    // The image is replaced only when the size really changes, and whatever was drawn on it is
    // then lost.
    if (m_canvas.size() != size()) {
        m_canvas = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_canvas.fill(Qt::transparent);
    }
    QWidget::resizeEvent(event);
}

void ZPressureTestUI::Clear() {
    // Fills with the background colour rather than transparency. paintEvent draws the background
    // under the image anyway.
    m_canvas.fill(Background());
    update();
}

void ZPressureTestUI::SetPressure(std::uint32_t pressure) {
    // A repeated pressure also skips NotePressure, so the stroke's peak sees each distinct value
    // once in a row.
    if (pressure == m_lastPressure) {
        return;
    }
    m_lastPressure = pressure;
    m_penWidth = static_cast<double>(pressure) / kPressurePerWidth;
    m_stroke.NotePressure(pressure);
}

void ZPressureTestUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool shown = m_keyEditorShown && m_keyEditorShown();
    // The stroke gets both whether the press is inside the canvas and whether the key editor is
    // shown. When it starts, the current pressure is noted at once, so a stroke's peak includes
    // the pressure before the first move.
    if (m_stroke.Press(rect().contains(event->position().toPoint()), shown)) {
        m_stroke.NotePressure(m_lastPressure);
        emit StrokeChanged(true);
    }
}

void ZPressureTestUI::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Moves outside the canvas add nothing, even during a stroke.
    if (!rect().contains(at.toPoint())) {
        return;
    }
    if (const auto segment =
            m_stroke.Move(static_cast<float>(at.x()), static_cast<float>(at.y()))) {
        DrawSegment(*segment);
        update();
    }
}

void ZPressureTestUI::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release that ends an active stroke emits the signal.
    if (event->button() != Qt::LeftButton || !m_stroke.Drawing()) {
        return;
    }
    m_stroke.Release();
    emit StrokeChanged(false);
}

void ZPressureTestUI::DrawSegment(const StrokeSegment& segment) {
    // The image is null until the first resize event allocates it.
    if (m_canvas.isNull()) {
        return;
    }
    const auto point = [](const StrokePoint& p) { return QPointF(p.x, p.y); };
    QPainterPath path(point(segment[0]));
    path.cubicTo(point(segment[1]), point(segment[2]), point(segment[3]));
    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(QColor::fromRgba(kPenColour), m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void ZPressureTestUI::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Background());
    painter.drawImage(0, 0, m_canvas);
}
