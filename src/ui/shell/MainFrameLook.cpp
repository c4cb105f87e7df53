/*
 * Builds the main window's visual resources: a fixed style sheet, a program icon painted in code,
 * and combo-box rules whose colours come from AppConfig. ComboStyle reads five colour keys under a
 * prefix, turns each into a CSS rgba() string through Argb, and fills a rule template with them.
 * AppComboStyle is that template scoped to the application list. Nothing is cached, so each call
 * reads the configuration afresh.
 */
#include "ui/shell/MainFrameLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "settings/AppConfig.h"

namespace MainFrameLook {

namespace {

// QColor::fromRgba reads 0xAARRGGBB, so 0xff2b2b2b gives "rgba(43,43,43,255)". A stored value of 0
// is taken as unset and the fallback is used instead.
QString Argb(std::uint32_t value, std::uint32_t fallback) {
    const QColor c = QColor::fromRgba(value != 0 ? value : fallback);
    return QString("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Each rule is keyed by an object name that the widgets set on themselves, for example ZBottomBar
// sets "ZMainFrame2_BottomBar". Renaming an object detaches its rule. Only the checked left-bar
// option gets the orange left border; the others keep a transparent one of the same width, so the
// text does not shift when an option is checked.
const char* const kStyle = R"(
#ZMainFrame2_Root { background: #2B2B2B; border: 1px solid #1A1A1A; }
#ZMainFrame2_TopBar { background: #1F1F1F; border-bottom: 1px solid #333333; }
#ZMainFrame2_LeftBar { background: #242424; border-right: 1px solid #333333; }
#ZMainFrame2_BottomBar { background: #1F1F1F; border-top: 1px solid #333333; }
#ZMainFrame2_Brand { color: #EFEFEF; font-size: 16px; font-weight: 600; }
#CLabelUI_AppName { color: #B3B3B3; }
QLabel { color: #DEDEDE; }
#ZMainFrame2_LeftBar QPushButton[checkable="true"] { color: #B3B3B3; font-size: 14px;
  text-align: left; padding: 12px 24px; border: none; border-left: 3px solid transparent;
  background: transparent; }
#ZMainFrame2_LeftBar QPushButton[checkable="true"]:hover { color: #FFFFFF; background: #2E2E2E; }
#ZMainFrame2_LeftBar QPushButton[checkable="true"]:checked { color: #FFFFFF; background: #333333;
  border-left: 3px solid #F75D1F; }
#CButtonUI_Mall { color: #F75D1F; background: transparent; border: 1px solid #5C5C5C;
  border-radius: 4px; padding: 6px 12px; }
#CButtonUI_Mall:hover { border-color: #F75D1F; }
#CButtonUI_AddApp, #CButtonUI_DeleApp { color: #DEDEDE; background: #3A3A3A; border: none;
  border-radius: 4px; min-width: 28px; min-height: 28px; font-size: 16px; }
#CButtonUI_AddApp:hover, #CButtonUI_DeleApp:hover { color: #F75D1F; }
#CButtonUI_AddApp:disabled, #CButtonUI_DeleApp:disabled { color: #5C5C5C; }
#CButtonUI_OpenDevList { color: #DEDEDE; background: transparent; border: none; padding: 4px 8px; }
#CButtonUI_OpenDevList:hover { color: #F75D1F; }
#CButtonUI_Min, #CButtonUI_Max, #CButtonUI_Restore { color: #B3B3B3; background: transparent;
  border: none; font-size: 14px; }
#CButtonUI_Min:hover, #CButtonUI_Max:hover, #CButtonUI_Restore:hover { background: #333333; }
)";

}  // namespace

const char* StyleSheet() { return kStyle; }

// Draws a 64×64 transparent pixmap with a rounded tile inset 2 px (radius 14), orange when online
// and grey otherwise. On it go a 6 px white diagonal and a 3 px tip continuing it toward the lower
// left.
QIcon ProgramIcon(bool online) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    p.fillPath(tile, online ? QColor(0xF7, 0x5D, 0x1F) : QColor(0x5C, 0x5C, 0x5C));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 44), QPointF(44, 20));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 48), QPointF(20, 44));
    return QIcon(pixmap);
}

// QString::arg with several arguments fills %1..%6 in one pass. %6, the selector, is repeated so
// every rule is scoped to the same combos. Example: prefix "AppComb" reads "AppComb_BorderColor";
// if that is 0, it becomes 0xff444444, i.e. "rgba(68,68,68,255)". The hover border and the
// disabled colours are fixed, not configured.
QString ComboStyle(const std::string& prefix, const QString& selector) {
    const AppConfig& config = AppConfig::Instance();
    const auto colour = [&](const char* name, std::uint32_t fallback) {
        return Argb(config.GetColor(prefix + name), fallback);
    };
    return QString(
               "%6 { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
               " padding: 4px 10px; min-height: 22px; }"
               "%6:hover { border-color: #F75D1F; }"
               "%6:disabled { color: #6E6E6E; border-color: #3A3A3A; }"
               "%6 QAbstractItemView { color: %1; background: %2; border: 1px solid %3;"
               " selection-background-color: %4; selection-color: %5; outline: none; }")
        .arg(colour("_SelectedItemTextColor", 0xffb3b3b3), colour("_ItemBkColor", 0xff2b2b2b),
             colour("_BorderColor", 0xff444444), colour("_HotItemBkColor", 0xff2b2b2b),
             colour("_HotItemTextColor", 0xff00bfd8), selector);
}

// Scoped to the object name "CComboUI_AppList", so other combo boxes keep their own look.
QString AppComboStyle() { return ComboStyle("AppComb", "QComboBox#CComboUI_AppList"); }

}  // namespace MainFrameLook
