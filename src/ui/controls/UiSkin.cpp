/*
 * Keeps process-wide skin state: the reader callback given to SetSource, and a cache of decoded
 * pixmaps keyed by skin name. Bytes turns a name into a pack entry and reads it through the
 * callback. Pixmap decodes and caches the result, including failures, until SetSource clears the
 * cache. ZImageButton draws these pixmaps either centred or as a nine-patch, and reads its hover
 * image only when first needed.
 */
#include "ui/controls/UiSkin.h"

#include <QHash>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

struct SkinState {
    UiSkin::Source source;
    QHash<QString, QPixmap> pixmaps;
};

// A function-local static, created on first use and shared by all callers.
SkinState& State() {
    static SkinState state;
    return state;
}

// For example, "UI\\ad1.jpg" becomes "Images1/UI/ad1.jpg".
std::string EntryName(const QString& name) {
    QString entry = QString(UiSkin::kResourcePath) + name;
    entry.replace('\\', '/');
    return entry.toStdString();
}

}  // namespace

void UiSkin::SetSource(Source source) {
    State().source = std::move(source);
    // Clearing the cache stops pixmaps from the previous source from being served.
    State().pixmaps.clear();
}

QByteArray UiSkin::Bytes(const QString& name) {
    std::vector<std::uint8_t> bytes;
    // With no source set or a failed read, the result is empty; an entry that exists but holds no
    // bytes also loads as a null pixmap.
    if (!State().source || !State().source(EntryName(name), &bytes)) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QPixmap UiSkin::Pixmap(const QString& name) {
    auto& cache = State().pixmaps;
    if (const auto it = cache.constFind(name); it != cache.constEnd()) {
        return *it;
    }
    QPixmap pixmap;
    const QByteArray bytes = Bytes(name);
    if (!bytes.isEmpty()) {
        // Naming the format spares probing every image plugin on the first picture.
        const QByteArray format = name.section('.', -1).toUpper().toLatin1();
        if (!pixmap.loadFromData(bytes, format.constData())) {
            pixmap.loadFromData(bytes);
        }
    }
    // A null pixmap is cached as well, so a missing image is not read again until the source
    // changes.
    cache.insert(name, pixmap);
    return pixmap;
}

void UiSkin::DrawNinePatch(QPainter& painter, const QRect& target, const QPixmap& image,
                           const QMargins& c) {
    if (image.isNull()) {
        return;
    }
    // With no corners set, the whole image is stretched to the target.
    if (c.isNull()) {
        painter.drawPixmap(target, image);
        return;
    }
    const int w = image.width();
    const int h = image.height();
    // For example, an image 30 wide with left and right corners of 8 gives 0, 8, 22, 30; a target
    // at x 0 and 100 wide gives 0, 8, 92, 100, so the middle column stretches from 14 to 84
    // pixels.
    const int xs[] = {0, c.left(), w - c.right(), w};
    const int ys[] = {0, c.top(), h - c.bottom(), h};
    const int xt[] = {target.left(), target.left() + c.left(), target.right() + 1 - c.right(),
                      target.right() + 1};
    const int yt[] = {target.top(), target.top() + c.top(), target.bottom() + 1 - c.bottom(),
                      target.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect source(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const QRect dest(xt[col], yt[row], xt[col + 1] - xt[col], yt[row + 1] - yt[row]);
            // Cells with no width or height are skipped, for example a zero corner, or a target
            // smaller than its corners.
            if (source.isValid() && dest.isValid()) {
                painter.drawPixmap(dest, image, source);
            }
        }
    }
}

ZImageButton::ZImageButton(QWidget* parent, const QString& normal, const QString& hot)
    : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    SetImages(normal, hot);
}

void ZImageButton::SetImages(const QString& normal, const QString& hot) {
    m_normal = UiSkin::Pixmap(normal);
    // The hover image is read when the button is first drawn hot.
    m_hotName = hot;
    // A null m_hot means the hover image has not been read yet; with no hover name, the normal
    // image serves for both states.
    m_hot = hot.isEmpty() ? m_normal : QPixmap();
    update();
}

void ZImageButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void ZImageButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void ZImageButton::paintEvent(QPaintEvent* event) {
    if (m_normal.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pressed and checked also count as hot, and a disabled button is never hot but is drawn at
    // reduced opacity.
    const bool hot = isEnabled() && (m_hover || isDown() || isChecked());
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    if (hot && m_hot.isNull()) {
        // If the hover image is missing, the normal image takes its place, so the pack is not read
        // again on the next paint.
        m_hot = UiSkin::Pixmap(m_hotName);
        if (m_hot.isNull()) {
            m_hot = m_normal;
        }
    }
    const QPixmap& image = hot ? m_hot : m_normal;
    if (m_corners.isNull()) {
        // A glyph image keeps its size, centred in the button.
        const QSize size = image.size().boundedTo(this->size());
        painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                           image);
    } else {
        UiSkin::DrawNinePatch(painter, rect(), image, m_corners);
    }
    if (!text().isEmpty()) {
        // Full opacity again, so the text stays solid even on a dimmed, disabled button.
        painter.setOpacity(1.0);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        // The keyboard user sees where Space and Enter will act.
        painter.setOpacity(1.0);
        painter.setPen(QPen(QColor(0xF7, 0x5D, 0x1F), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

ZImageButton* MakeImageButton(QWidget* parent, const QString& objectName, const QString& normal,
                              const QString& hot, const QSize& size) {
    auto* button = new ZImageButton(parent, normal, hot);
    button->setObjectName(objectName);
    // The button gets a fixed size, so layouts neither stretch nor shrink it.
    button->setFixedSize(size);
    return button;
}
