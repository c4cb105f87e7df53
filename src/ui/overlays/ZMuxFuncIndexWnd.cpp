/*
 * Lists the function groups of the multi-function key as rows, marks the current group, and hides
 * after a count of one-second ticks. A "MuxKeyDown" hub message rebuilds the rows from the profile
 * of the given application path, places the window above the bottom of the primary screen and
 * restarts the count. A device connection rebuilds from the current profile, and so do
 * configuration changes while the window is visible; a disconnect or exit hides it. The window is
 * disabled and transparent to input, so the rows scroll only by code.
 */
#include "ui/overlays/ZMuxFuncIndexWnd.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "keys/KeyMapEntries.h"
#include "keys/KeyValueView.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZHLine.h"

namespace {

constexpr std::uint32_t kTickMs = 1000;
// The devices have one multi-function key.
constexpr int kMuxKey = 0;
const QColor kSeparator(0x55, 0x55, 0x55);

// A plain function wrapping Translate, passed to MuxGroupTexts as the translator.
std::string TranslateText(const std::string& source) {
    return Translate(source);
}

// A group's functions (" / " between them): one line when they are few, else a line each in
// columns, so that a touch pad's thirteen make a block instead of a line wider than a screen.
void SetGroupText(QLabel* label, const QString& text) {
    // The full text goes into the accessible name, which Groups reads back, so the list's texts
    // are unaffected by the table markup.
    label->setAccessibleName(text);
    std::vector<std::string> parts;
    for (const QString& part : text.split(" / ")) {
        parts.push_back(part.toStdString());
    }
    // Up to three functions stay on one plain line of fixed row height.
    if (parts.size() <= 3) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setFixedHeight(overlay::kGroupRowHeight);
        return;
    }
    const auto columns = TextColumns(parts, 4);
    QString html = "<table cellspacing=0 cellpadding=0><tr>";
    std::size_t rows = 0;
    for (const auto& column : columns) {
        QStringList lines;
        for (const std::string& line : column) {
            // Each line is escaped, so a function name containing < or & is shown literally inside
            // the rich-text table.
            lines << QString::fromStdString(line).toHtmlEscaped();
        }
        html += QString("<td style=\"padding-right:18px\">%1</td>").arg(lines.join("<br>"));
        rows = std::max(rows, column.size());
    }
    label->setTextFormat(Qt::RichText);
    label->setText(html + "</tr></table>");
    // The height comes from the tallest column: four lines at a line spacing of 20 give 4 * 20 +
    // 10 = 90 pixels.
    label->setFixedHeight(static_cast<int>(rows) * label->fontMetrics().lineSpacing() + 10);
}

}  // namespace

ZMuxFuncIndexWnd::ZMuxFuncIndexWnd(platform::IMainLoop& loop, QWidget* parent)
    : ZBaseDialog(parent), m_timer(loop, this) {
    setObjectName("ZMuxFuncIndexWnd");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    Create();
    setEnabled(false);
}

QWidget* ZMuxFuncIndexWnd::CreateUI() {
    auto* root = new QWidget(this);
    root->setObjectName("ZMuxFuncIndexWnd_Root");
    root->setAttribute(Qt::WA_StyledBackground);
    // Disabled on purpose (it takes no input), so the texts keep their colour explicitly.
    root->setStyleSheet(
        "#ZMuxFuncIndexWnd_Root { background: #222425; border: 1px solid #555555; }"
        "QScrollArea, #ZMuxFuncIndexWnd_List { background: transparent; border: none; }"
        "QLabel { color: #FFFFFF; background: transparent; padding: 0 12px; }"
        "QLabel[current=\"true\"] { background: #CC5400; }");
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(root);
    // Both scroll bars are off; the list moves only through ensureWidgetVisible in Build.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(m_scroll);
    m_list->setObjectName("ZMuxFuncIndexWnd_List");
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // A placeholder stretch until the first Build replaces all rows.
    m_rows->addStretch(1);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);
    return root;
}

void ZMuxFuncIndexWnd::InitSize() {
    setFixedSize(overlay::kMinTextWidth + overlay::kTextRoom, overlay::kGroupListHeight);
    setFont(UiFont(14));
    UiText::SetAccessibleName(this, "功能组");
}

void ZMuxFuncIndexWnd::InitWindow() {
    SetCaptionHeight(0);
}

QStringList ZMuxFuncIndexWnd::Groups() const {
    QStringList texts;
    for (const QLabel* label : m_labels) texts << label->accessibleName();
    return texts;
}

void ZMuxFuncIndexWnd::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name == "DevConnected") {
        // When m_owner.EndsOn accepts this message, the window stops counting and hides; either
        // way, the rows are rebuilt from the current profile with group 0 marked current.
        if (m_owner.EndsOn(name)) {
            m_timer.Stop();
            hide();
        }
        Build({}, true, 0);
    } else if (name == "MuxKeyDown") {
        // A payload that is not an object is ignored; a missing or non-string appPath becomes
        // empty, and a missing or non-integer groupNum becomes 0.
        if (!payload.isObject()) return;
        const Json::Value& app = payload["appPath"];
        const Json::Value& group = payload["groupNum"];
        m_owner.OpenForCurrent();
        Build(app.isString() ? app.asString() : std::string(), false,
              group.isInt() ? group.asInt() : 0);
        // A model without groups to list shows no empty window.
        if (m_labels.empty()) {
            m_timer.Stop();
            hide();
            return;
        }
        Place();
        m_ticks = 0;
        m_timer.Start(kTickMs);
    } else if (name == "DevConfigChanged" || name == "UIConfigChanged" ||
               name == "ConfigIndexChanged") {
        // Only a visible list is rebuilt, and the rebuild marks group 0, not the group last
        // pressed.
        if (isVisible()) Build({}, true, 0);
    } else if (name == "DevDisConnected" || name == "MsgType_Exit") {
        m_timer.Stop();
        hide();
    }
}

void ZMuxFuncIndexWnd::Build(const std::string& appPath, bool currentProfile, int group) {
    // m_labels is cleared first because the loop below deletes the labels it points to; stretches
    // have no widget, so deleting item->widget() is then a null delete.
    m_labels.clear();
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Stays -1 unless the requested group matches a row; for example, group 5 with only four rows
    // marks nothing and scrolls nowhere.
    m_highlighted = -1;
    // A short list sits in the middle of the window; a long one scrolls to the current group.
    m_rows->addStretch(1);
    const std::string devType = CurDevInfo().sDevType;
    ExpressKeyRecord keys;
    const ZSettingsDocument& document = ZSettingsDocument::Instance();
    // The current profile is read by index and a key press's profile by application path; a failed
    // read leaves the list empty.
    const bool read = currentProfile
                          ? document.ReadExpressKeyRecord(devType, CurrentProfileIndex(), &keys)
                          : ReadProfileKeys(document, devType, appPath, &keys);
    const std::vector<std::string> texts =
        read ? MuxGroupTexts(keys, kMuxKey, TranslateText) : std::vector<std::string>();
    for (std::size_t g = 0; g < texts.size(); ++g) {
        auto* label = new QLabel(m_list);
        label->setObjectName(QString("MuxFunc:%1").arg(g));
        label->setFont(font());
        SetGroupText(label, QString::fromStdString(texts[g]));
        const bool current = static_cast<int>(g) == group;
        label->setProperty("current", current);
        if (current) m_highlighted = group;
        m_rows->addWidget(label);
        m_rows->addWidget(new ZHLine(m_list, kSeparator));
        m_labels.push_back(label);
    }
    m_rows->addStretch(1);
    if (m_highlighted >= 0) {
        // adjustSize lays the list out so the label has a position before the scroll area is asked
        // to bring it into view.
        m_list->adjustSize();
        m_scroll->ensureWidgetVisible(m_labels[static_cast<std::size_t>(m_highlighted)], 0, 0);
    }
}

void ZMuxFuncIndexWnd::Place() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QLabel* label : m_labels) {
        widest = std::max(widest, label->sizeHint().width());
    }
    // The width is the widest row's size hint passed through OverlayWidth with the screen width;
    // the height is fixed at kGroupListHeight.
    const platform::Rect place = PlaceAboveBottom(
        {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
        OverlayWidth(widest, area.width()), overlay::kGroupListHeight,
        overlay::kGroupListTopAboveBottom);
    setFixedSize(place.Width(), place.Height());
    move(place.left, place.top);
    show();
    raise();
}

void ZMuxFuncIndexWnd::OnTimer(std::uint32_t timerId, std::uint64_t) {
    if (timerId != m_timer.Id()) return;
    // The same pre-increment count as the key popup: the window hides on the tick after the count
    // reaches overlay::kGroupListLastTick.
    if (++m_ticks > overlay::kGroupListLastTick) {
        m_timer.Stop();
        hide();
    }
}
