/*
 * Shows a popup frame with a title and one exclusive radio button per device. Fill rebuilds the
 * buttons and checks the one whose UUID is current. Turning an item on emits DeviceChosen with
 * that UUID and hides the panel. PopUp places the panel above an anchor and installs an
 * application-wide event filter so a press outside closes it. hideEvent removes the filter, so it
 * is active only while the panel is shown.
 */
#include "ui/shell/ZDevListPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/AppConfig.h"
#include "ui/controls/UiText.h"

namespace {

QString Argb(const char* key, std::uint32_t fallback) {
    const std::uint32_t value = AppConfig::Instance().GetColor(key);
    const QColor colour = QColor::fromRgba(value != 0 ? value : fallback);
    return QString("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

}  // namespace

// The zero-sized indicator makes the radio buttons look like plain list rows. The fallback colours
// apply when a key reads 0.
ZDevListPanel::ZDevListPanel(QWidget* owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName("ZDevListPanel");
    setStyleSheet(
        QString(
            "#ZDevListPanel { background: %1; border: 1px solid #444444; border-radius: 6px; }"
            "QLabel#ZDevListPanel_Title { color: #B3B3B3; font-size: 12px; padding-left: 20px; }"
            "QRadioButton { color: #DEDEDE; padding: 8px 12px; border-radius: 4px; }"
            "QRadioButton::indicator { width: 0; height: 0; }"
            "QRadioButton:hover { background: %2; }"
            "QRadioButton:checked { color: %3; background: rgba(247,93,31,40); }"
            "QRadioButton:disabled { color: #6A6A6A; }")
            .arg(Argb("DevList_BkColor", 0xff2b2b2b), Argb("DevList_Item_HotBkColor", 0x55000000),
                 Argb("DevList_Item_SelectedTextColor", 0xffffffff)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    auto* title = new QLabel(this);
    title->setObjectName("ZDevListPanel_Title");
    UiText::Set(title, "选择您的设备");
    title->setFixedHeight(30);
    column->addWidget(title);
    m_items = new QVBoxLayout();
    m_items->setSpacing(2);
    column->addLayout(m_items);
    m_group.setExclusive(true);
}

void ZDevListPanel::Fill(const std::vector<Entry>& entries, const std::string& currentUuid) {
    // Each button leaves the group before it is deleted. Deleting a widget also drops it from the
    // layout, so no stale rows remain.
    for (QAbstractButton* button : m_group.buttons()) {
        m_group.removeButton(button);
        delete button;
    }
    for (const Entry& entry : entries) {
        auto* item = new QRadioButton(QString::fromStdString(entry.displayName), this);
        item->setObjectName("COptionUI_DevItem");
        item->setProperty("UUID", QString::fromStdString(entry.uuid));
        item->setCursor(Qt::PointingHandCursor);
        item->setEnabled(entry.enabled);
        // The check is set before toggled is connected, so the initial selection emits nothing.
        // Clicking the already-checked item of an exclusive group does not toggle it, so picking
        // the current device again emits nothing and leaves the panel open.
        item->setChecked(entry.uuid == currentUuid);
        m_group.addButton(item);
        m_items->addWidget(item);
        // The previously checked item also toggles, to false; only the item turning on reports a
        // choice.
        connect(item, &QRadioButton::toggled, this, [this, item](bool checked) {
            if (checked) {
                emit DeviceChosen(item->property("UUID").toString());
                hide();
            }
        });
    }
    adjustSize();
}

void ZDevListPanel::PopUp(const QPoint& anchor) {
    adjustSize();
    setMinimumWidth(260);
    // The top edge is raised by the panel's height so its bottom sits at the anchor. Example:
    // anchor (100, 700) and height 180 give a top-left corner of (100, 520).
    move(anchor.x(), anchor.y() - sizeHint().height());
    show();
    // Installed on qApp, the filter sees presses aimed at any object, including ones outside this
    // panel.
    qApp->installEventFilter(this);
}

bool ZDevListPanel::eventFilter(QObject* watched, QEvent* event) {
    // A press anywhere outside the panel hides it.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // For a top-level window, geometry() is in global coordinates, matching the press
        // position. The press is not consumed, so it still reaches its target.
        if (!geometry().contains(mouse->globalPosition().toPoint())) {
            hide();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ZDevListPanel::hideEvent(QHideEvent* event) {
    // Pairs with the install in PopUp, however the panel was hidden: by a choice, an outside press
    // or otherwise.
    qApp->removeEventFilter(this);
    QFrame::hideEvent(event);
}
