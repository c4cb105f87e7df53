/*
 * Builds the pen section as one column: a top bar painted from a skin image that holds a single
 * checkable tab button, a one-pixel grey separator, and a stacked widget whose only page is the
 * shortcut page, which receives the services given here. The tab sits in an exclusive button
 * group, and turning a button on switches the stack to the page whose index equals that button's
 * id, so ids must follow the order in which pages are added. The bar's height is chosen once, at
 * construction, from the size of the primary screen.
 */
#include "ui/pages/pen/ZDigitalPenPage.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiAccess.h"
#include "ui/controls/UiText.h"

namespace {

// The top bar behind the tab options ("UI\bk_topbar2.png").
class TopBar : public QWidget {
public:
    explicit TopBar(QWidget* parent) : QWidget(parent) { setObjectName("ZDigitalPenPage_TopBar"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The pixmap is looked up on every paint; when the skin has no such image nothing is
        // drawn.
        const QPixmap image = UiSkin::Pixmap("UI\\bk_topbar2.png");
        if (!image.isNull()) {
            painter.drawPixmap(rect(), image);
        }
    }
};

}  // namespace

int ZDigitalPenPage::TopBarHeight(const QSize& screen) {
    // Both sides must reach their threshold: 1200 x 836 gives 52, while 1920 x 800 gives 30
    // because the height falls short.
    return screen.width() >= 1200 && screen.height() >= 836 ? 52 : 30;
}

ZDigitalPenPage::ZDigitalPenPage(QWidget* parent, ZPenShortcutPage::Services services)
    : QWidget(parent) {
    setObjectName("ZDigitalPenPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new TopBar(this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen an empty QSize (-1 x -1) is passed, which fails both tests and yields
    // 30.
    bar->setFixedHeight(TopBarHeight(screen != nullptr ? screen->geometry().size() : QSize()));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(24, 0, 24, 0);
    auto* tab = new QPushButton(bar);
    tab->setObjectName("COptionUI_PenShortcut");
    tab->setCheckable(true);
    tab->setChecked(true);
    tab->setProperty("group", "Group:ZDigitalPenPage");
    tab->setCursor(Qt::PointingHandCursor);
    tab->setFlat(true);
    // The normal text colour comes from the skin with a light grey fallback; the checked rule
    // overrides it with orange and an underline.
    const QColor accent = SkinColour("Color_OptionUI_Text", 0xffdedede);
    tab->setStyleSheet(QString("QPushButton { color: %1; border: none; padding: 0 8px;"
                               " font-size: 14px; }"
                               "QPushButton:checked { color: #f75d1f;"
                               " border-bottom: 2px solid #f75d1f; }")
                           .arg(accent.name(QColor::HexArgb)));
    // The tab fills the bar's full height (its row has no top or bottom margin), so the checked
    // underline lies along the bar's bottom edge.
    tab->setFixedHeight(bar->height());
    UiText::Set(tab, "快捷键");
    UiAccess::SetRole(tab, QAccessible::PageTab);
    UiAccess::SetRole(bar, QAccessible::PageTabList);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Id 0 must match the stack index of m_shortcut, which is the first page added below.
    group->addButton(tab, 0);
    barRow->addWidget(tab);
    barRow->addStretch(1);
    column->addWidget(bar);

    auto* separator = new QWidget(this);
    separator->setObjectName("ZDigitalPenPage_Separator");
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    QPalette line = separator->palette();
    line.setColor(QPalette::Window, QColor::fromRgba(0xFFC7C7C7));
    separator->setPalette(line);
    column->addWidget(separator);

    m_tabs = new QStackedWidget(this);
    m_tabs->setObjectName("ZDigitalPenPage_TabLayout");
    m_shortcut = new ZPenShortcutPage(m_tabs, std::move(services));
    m_tabs->addWidget(m_shortcut);
    column->addWidget(m_tabs, 1);
    // Only the button turned on moves the stack; the matching toggle-off signal of the other
    // button is ignored.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            m_tabs->setCurrentIndex(id);
        }
    });
}
