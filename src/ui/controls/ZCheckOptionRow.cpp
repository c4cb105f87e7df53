/*
 * Lays out its items like flowing text. They run left to right with 28-pixel gaps inside 24-pixel
 * side margins, and a new line starts when the next item would pass the right margin. Each line is
 * at least 32 pixels tall, and its items are centred in it. Arrange serves both for measuring
 * (heightForWidth) and for placing. Rearrange runs Arrange at the current width and raises the
 * minimum height to what the lines need. Resizes, showing, layout requests, direction changes and
 * an item being shown, hidden or changing font all trigger it.
 */
#include "ui/controls/ZCheckOptionRow.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "ui/controls/UiSkin.h"
#include "ui/controls/ZCheckOption.h"

namespace {

constexpr int kMarginX = 24;
constexpr int kMarginY = 6;
constexpr int kSpacingX = 28;
constexpr int kSpacingY = 4;
constexpr int kMinLineHeight = 32;

}  // namespace

ZCheckOptionRow::ZCheckOptionRow(QWidget* parent, const QString& objectName) : QFrame(parent) {
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ZCheckOption* ZCheckOptionRow::AddOption(const QString& objectName, const std::string& source) {
    auto* option = new ZCheckOption(this, objectName, source);
    AddWidget(option);
    return option;
}

void ZCheckOptionRow::AddWidget(QWidget* widget) {
    // Reparenting the item and filtering its events lets the row see the item being shown or
    // hidden, or its font changing.
    widget->setParent(this);
    widget->installEventFilter(this);
    m_items.push_back(widget);
    updateGeometry();
}

int ZCheckOptionRow::Arrange(int width, bool place) const {
    int x = kMarginX;
    int y = kMarginY;
    int lineHeight = 0;
    const bool mirrored = isRightToLeft();
    std::vector<std::pair<QWidget*, QRect>> line;
    const auto finishLine = [&] {
        // Every item of a line is centred on the line's height.
        for (auto& [item, r] : line) {
            // With items 30 and 20 tall the line is 32 tall, so they sit at y + 1 and y + 6.
            r.moveTop(y + (std::max(lineHeight, kMinLineHeight) - r.height()) / 2);
            if (mirrored) {
                // Mirroring reflects each rectangle about the row's width, so the first item ends
                // at the right margin: a left of 24 becomes width − 24 − w.
                r.moveLeft(width - r.x() - r.width());
            }
            if (place) {
                item->setGeometry(r);
            }
        }
        line.clear();
    };
    for (QWidget* item : m_items) {
        if (item->isHidden()) {
            continue;
        }
        const QSize size = item->sizeHint().expandedTo(item->minimumSizeHint());
        // An item wider than the space between the margins is cut to that space, but to no less
        // than 1 pixel, so a very narrow row still gives each item some width.
        const int w = std::min(size.width(), std::max(1, width - 2 * kMarginX));
        // The first item of a line is placed even when it does not fit, so a line is never empty.
        // For example, at width 300 the limit is 276, and items 100 wide go at 24 and 152; the
        // third, at 280, would reach 380 and so starts a new line.
        if (!line.empty() && x + w > width - kMarginX) {
            finishLine();
            y += std::max(lineHeight, kMinLineHeight) + kSpacingY;
            x = kMarginX;
            lineHeight = 0;
        }
        line.emplace_back(item, QRect(x, y, w, size.height()));
        lineHeight = std::max(lineHeight, size.height());
        x += w + kSpacingX;
    }
    finishLine();
    // The result is the bottom of the last line plus the bottom margin; with no visible items it
    // is 6 + 32 + 6 = 44.
    return y + std::max(lineHeight, kMinLineHeight) + kMarginY;
}

QSize ZCheckOptionRow::sizeHint() const {
    // The preferred width puts every visible item on one line: the margins plus each item's width
    // and 28 of spacing. This leaves 28 to spare at the end, so Arrange at this width keeps them
    // all on one line.
    int width = 2 * kMarginX;
    for (const QWidget* item : m_items) {
        if (!item->isHidden()) {
            width += item->sizeHint().width() + kSpacingX;
        }
    }
    return {width, heightForWidth(width)};
}

QSize ZCheckOptionRow::minimumSizeHint() const {
    int widest = 0;
    for (const QWidget* item : m_items) {
        if (!item->isHidden()) {
            widest = std::max(widest, item->sizeHint().width());
        }
    }
    // Any width from the widest item up lets each item have a line of its own. The extra height
    // that further lines need is set separately, through setMinimumHeight in Rearrange.
    return {widest + 2 * kMarginX, kMinLineHeight + 2 * kMarginY};
}

int ZCheckOptionRow::heightForWidth(int width) const {
    return Arrange(width, false);
}

void ZCheckOptionRow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Rearrange();
}

void ZCheckOptionRow::Rearrange() {
    // A row that needs another line takes the height for it from its layout.
    const int need = Arrange(width(), true);
    if (minimumHeight() != need) {
        setMinimumHeight(need);
    }
    // updateGeometry makes the parent layout ask heightForWidth again, so the new line count
    // reaches the layout.
    updateGeometry();
}

void ZCheckOptionRow::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    Rearrange();
}

bool ZCheckOptionRow::event(QEvent* event) {
    // A LayoutRequest comes when an item's size hint changes, for example after its text is set; a
    // direction change mirrors the lines again.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange) {
        Rearrange();
    }
    return QFrame::event(event);
}

bool ZCheckOptionRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
        event->type() == QEvent::FontChange) {
        Rearrange();
    }
    return QFrame::eventFilter(watched, event);
}

void ZCheckOptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The skin bar is drawn over the whole rectangle, so it grows with any height the lines need;
    // the margins given are 30 at the sides and 16 at the top and bottom.
    UiSkin::DrawNinePatch(painter, rect(), UiSkin::Pixmap("UI\\bar_Enable.png"),
                          QMargins(30, 16, 30, 16));
}
