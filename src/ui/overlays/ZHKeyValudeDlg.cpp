/*
 * Shows a single line of text near the bottom of the primary screen without taking focus, and
 * hides it after a count of one-second ticks. ShowText stores the text and posts a "ShowText" hub
 * message. Only when that message arrives, and the text is still pending, does Place size, elide
 * and position the label and restart the count. HidePopup clears the pending flag, so a hide
 * between the two steps keeps the popup hidden.
 */
#include "ui/overlays/ZHKeyValudeDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include "app/CmdMsgHub.h"
#include "keys/KeyValueView.h"
#include "ui/controls/UiText.h"

namespace {
// One tick per second; m_ticks counts them against overlay::kPopupLastTick.
constexpr std::uint32_t kTickMs = 1000;
}  // namespace

ZHKeyValudeDlg::ZHKeyValudeDlg(platform::IMainLoop& loop, QWidget* parent)
    : ZBaseDialog(parent), m_timer(loop, this) {
    setObjectName("ZHKeyValudeDlg");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // InitSize dereferences m_label, so CreateUI has to have run before it.
    Create();
}

QWidget* ZHKeyValudeDlg::CreateUI() {
    auto* root = new QWidget(this);
    root->setObjectName("ZHKeyValudeDlg_Root");
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(
        "#ZHKeyValudeDlg_Root { background: #222425; border: 1px solid #555555; }"
        "#CLabelUI_HKeyValue { color: #FFFFFF; background: transparent; }");
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(1, 1, 1, 1);
    m_label = new QLabel(root);
    m_label->setObjectName("CLabelUI_HKeyValue");
    m_label->setAlignment(Qt::AlignCenter);
    // Plain text, so any markup in a key's function name is shown as written.
    m_label->setTextFormat(Qt::PlainText);
    row->addWidget(m_label);
    return root;
}

void ZHKeyValudeDlg::InitSize() {
    setFixedSize(200, overlay::kPopupHeight);
    setFont(UiFont(13));
    m_label->setFont(UiFont(14));
    UiText::SetAccessibleName(this, "按键功能");
}

void ZHKeyValudeDlg::InitWindow() {
    SetCaptionHeight(0);
}

void ZHKeyValudeDlg::ShowText(const QString& text) {
    m_text = text;
    m_textPending = true;
    show();
    PostCmdMsg("ShowText");
}

void ZHKeyValudeDlg::HidePopup() {
    m_textPending = false;
    m_timer.Stop();
    hide();
}

QString ZHKeyValudeDlg::ShownText() const {
    return m_label->text();
}

void ZHKeyValudeDlg::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (name == "ShowText") {
        // A key let go before its text arrived keeps the popup hidden.
        if (!m_textPending) return;
        m_textPending = false;
        Place();
        m_ticks = 0;
        m_timer.Start(kTickMs);
    } else if (name == "MsgType_Exit") {
        HidePopup();
    }
}

void ZHKeyValudeDlg::Place() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1920x1080 area at the origin is assumed.
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const QFontMetrics metrics(m_label->font());
    const int width = OverlayWidth(metrics.horizontalAdvance(m_text), area.width());
    // A name too long for the widest popup loses its end rather than running out of it.
    m_label->setText(
        metrics.elidedText(m_text, Qt::ElideRight, std::max(0, width - overlay::kTextRoom)));
    m_label->setAccessibleName(m_text);
    // The area is passed as left, top, right, bottom, with right and bottom one past the edge, for
    // example (0, 0, 1920, 1080).
    const platform::Rect place = PlaceAboveBottom(
        {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()}, width,
        overlay::kPopupHeight, overlay::kPopupTopAboveBottom);
    setFixedSize(place.Width(), place.Height());
    move(place.left, place.top);
    if (!isVisible()) {
        show();
    }
    raise();
}

void ZHKeyValudeDlg::OnTimer(std::uint32_t timerId, std::uint64_t) {
    if (timerId != m_timer.Id()) {
        return;
    }
    // Pre-increment: with kPopupLastTick at N, the popup hides on the tick that makes the count
    // N+1, about N+1 seconds after the "ShowText" message.
    if (++m_ticks > overlay::kPopupLastTick) {
        HidePopup();
    }
}
