/*
 * A two-page stack shown beside a key on the device picture. One page is a function label that
 * lets clicks through; the other is a list of multi-function entries that takes clicks and reports
 * them. ShowLabel sizes the label to its text and, when the other keys are given, places it with
 * PlaceKeyLabel clear of them. ShowList refills the list with its signals blocked, places it
 * beside the key and selects an entry. The list page is drawn as a rounded backdrop with a down
 * arrow in the top right.
 */
#include "ui/controls/ZKeySidePanel.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"
#include "keys/KeyLabelPlacement.h"
#include "ui/controls/ZKeyValueLabel.h"

namespace {

constexpr int kGap = 14;
constexpr int kLabelHeight = 36;
constexpr int kRowHeight = 30;
constexpr int kArrowWidth = 28;
constexpr int kArrowHeight = 28;

}  // namespace

ZKeySidePanel::ZKeySidePanel(QWidget* parent, const QString& owner, int width)
    : QStackedWidget(parent), m_width(width) {
    setObjectName(owner + "_SidePanel");
    m_label = new ZKeyValueLabel(this);
    m_label->show();
    addWidget(m_label);
    m_list = new QListWidget(this);
    m_list->setObjectName(owner + "_CListUI_MKeyFunctions");
    UiText::SetAccessibleName(m_list, "多功能键");
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An entry too long for the list is cut at its end (the whole text is its tooltip): the
    // group and the action it starts with say which entry it is.
    m_list->setTextElideMode(Qt::ElideRight);
    // Over the accent colour: white text, the chosen group's entry darkened.
    m_list->setStyleSheet(
        QString("QListWidget { background: transparent; color: #FFFFFF; outline: none;"
                " padding-top: %1px; }"
                "QListWidget::item { padding-left: 10px; height: %2px; border-radius: 4px; }"
                "QListWidget::item:hover { background: rgba(255,255,255,40); }"
                "QListWidget::item:selected { background: rgba(0,0,0,70); color: #FFFFFF; }")
            .arg(kArrowHeight)
            .arg(kRowHeight));
    addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this] { emit EntryClicked(); });
    hide();
}

void ZKeySidePanel::PlaceBeside(const QRect& key, const QSize& size) {
    const QWidget* host = parentWidget();
    // The right side of the key comes first; the panel moves to the left side when it would pass
    // the host's right edge, clamped at 0. For example, with a host 800 wide and a key whose right
    // edge is at 700, a 152-wide panel would end at 866, so x becomes the key's left − 14 − 152.
    int x = key.right() + kGap;
    if (host != nullptr && x + size.width() > host->width()) {
        x = std::max(0, key.left() - kGap - size.width());
    }
    int y = key.center().y() - size.height() / 2;
    if (host != nullptr) {
        // The panel is centred on the key vertically but kept inside the host; a panel taller than
        // the host is pinned to top 0.
        y = std::clamp(y, 0, std::max(0, host->height() - size.height()));
    }
    setGeometry(x, y, size.width(), size.height());
}

void ZKeySidePanel::ShowLabel(const QRect& key, const QString& text,
                              const std::vector<QRect>& keys) {
    // The label takes its own size for the text, but never less than 152 wide and 36 tall.
    const QSize size = m_label->SetFunctionText(text).expandedTo(QSize(152, kLabelHeight));
    setCurrentIndex(kLabelTab);
    // The label only tells: a click meant for what lies under it goes there.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const QWidget* host = parentWidget();
    if (keys.empty() || host == nullptr) {
        PlaceBeside(key, size);
    } else {
        // Beside the key, over no other key: the label never hides what it describes.
        std::vector<KeyRect> others;
        for (const QRect& r : keys) {
            others.push_back({r.x(), r.y(), r.width(), r.height()});
        }
        const KeyRect place =
            PlaceKeyLabel({key.x(), key.y(), key.width(), key.height()}, others,
                          {0, 0, host->width(), host->height()}, size.width(), size.height(), kGap);
        setGeometry(place.x, place.y, place.width, place.height);
    }
    // The label fills the panel, whichever placement set its size.
    m_label->setGeometry(rect());
    show();
    raise();
}

void ZKeySidePanel::ShowList(const QRect& key, const std::vector<MultiFunctionEntry>& entries,
                             int selected) {
    {
        // Blocking signals while rebuilding stops the clearing and adding from firing selection
        // changes.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const MultiFunctionEntry& entry : entries) {
            auto* item = new QListWidgetItem(QString::fromStdString(entry.text), m_list);
            item->setData(Qt::UserRole, QString::fromStdString(EntryUserData(entry)));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            item->setToolTip(item->text());
            item->setSizeHint(QSize(m_width - 20, kRowHeight));
        }
    }
    setCurrentIndex(kListTab);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The panel shows between 1 and 12 rows, and longer lists scroll. For example, 5 entries give
    // 28 + 5·30 + 12 = 190 pixels, and 20 entries stop at 12 rows, 400 pixels.
    const int rows = std::clamp(static_cast<int>(entries.size()), 1, 12);
    PlaceBeside(key, QSize(m_width, kArrowHeight + rows * kRowHeight + 12));
    SelectEntry(selected);
    show();
    raise();
}

void ZKeySidePanel::SelectEntry(int row) {
    const QSignalBlocker quiet(m_list);
    // Any row out of range, such as −1, leaves nothing selected, so SelectedUserData then returns
    // an empty string.
    if (row < 0 || row >= m_list->count()) {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
        return;
    }
    m_list->setCurrentRow(row);
    m_list->scrollToItem(m_list->item(row));
}

QString ZKeySidePanel::SelectedUserData() const {
    const QListWidgetItem* item = m_list->currentItem();
    // The current item must also be selected, since a list can have a current item without a
    // selection.
    return item != nullptr && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

void ZKeySidePanel::paintEvent(QPaintEvent* event) {
    // Only the list page gets a backdrop from here; the label page gets none.
    if (currentIndex() == kListTab) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SkinColour("Color_EKeyValueLabBK", 0xf0303238));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QPixmap arrow = UiSkin::Pixmap("UI\\down.png");
        // The arrow fills the top-right 28 by 28 corner, inside the band kept free by the list's
        // 28-pixel top padding.
        const QRect place(m_width - kArrowWidth, 0, kArrowWidth, kArrowHeight);
        if (!arrow.isNull()) {
            painter.drawPixmap(place, arrow);
        }
    }
    QStackedWidget::paintEvent(event);
}
