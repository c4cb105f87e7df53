/*
 * A floating panel over its window that edits one key's function record. OpenKeyEditor loads the
 * record into m_record, and Refresh writes m_record to the controls. ReadControls goes the other
 * way, through ReadChoice, and runs before every change to m_record, so edits not yet read are
 * kept. Capturing a key uses a keyboard hook, which starts when the keys field is clicked or
 * receives a starting key. It stops on focus out, on hide and in the destructor. An
 * application-wide event filter watches the keys field and the custom name field, and treats a
 * left press outside the panel as a commit.
 */
#include "ui/dialogs/ZKeySettingPanel2.h"

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <atomic>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "keys/CaptureGate.h"
#include "keys/VirtualKeyMap.h"
#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiDialogs.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZEditUI.h"
#include "ui/controls/ZHLine.h"
#include "ui/controls/ZKeyboardHook.h"
#include "ui/controls/ZVLine.h"

#include "ui/dialogs/ZCustomNameValidator.h"

namespace {

// The panel most recently constructed and not yet destroyed; Instance returns it, or null.
ZKeySettingPanel2* g_instance = nullptr;

}  // namespace

ZKeySettingPanel2::ZKeySettingPanel2(QWidget* host, Services services)
    : QFrame(host), m_services(std::move(services)) {
    setObjectName("ZKeySettingPanel2");
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_StyledBackground, false);
    setStyleSheet(StyleSheet());
    // Each service left empty by the caller gets a default: a new hook, the file chooser, and the
    // application log.
    if (!m_services.hook) {
        m_services.hook = std::make_unique<ZKeyboardHook>();
    }
    if (!m_services.chooseProgram) {
        m_services.chooseProgram = [](QWidget* parent) {
            return UiDialogs::ChooseFile(parent, UiText::Tr("选择程序"), false);
        };
    }
    if (!m_services.log) {
        m_services.log = [](const std::string& line) { AppLog().Write(line); };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 1, 1);
    column->setSpacing(0);
    column->addWidget(BuildTitleBar());
    column->addWidget(BuildBody(), 1);
    hide();
    // Filtering on qApp lets eventFilter see events for every object: presses outside the panel,
    // application deactivation, and events on the fields.
    qApp->installEventFilter(this);
    // Starting with an empty record puts the controls in a defined state before any key is edited.
    OpenKeyEditor({}, 0, 0, KeyFunction{}, {});
    g_instance = this;
}

ZKeySettingPanel2::~ZKeySettingPanel2() {
    qApp->removeEventFilter(this);
    // Ends any running capture, whose hook callback captures this.
    StopCapture();
    // Clears the pointer only when it names this panel, so destroying an older panel leaves a
    // newer one registered.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

ZKeySettingPanel2* ZKeySettingPanel2::Instance() {
    return g_instance;
}


void ZKeySettingPanel2::OpenKeyEditor(const std::string& keyId, std::int32_t index1,
                                      std::int32_t index2, const KeyFunction& record,
                                      const std::string& ownerName) {
    m_keyId = keyId;
    m_index1 = index1;
    m_index2 = index2;
    m_record = record;
    m_ownerName = ownerName;
    m_device.OpenForCurrent();
    Refresh();
    // Switching the tab may move the focus out of a field; that must not read the controls
    // of the key edited before into this record.
    m_opening = true;
    const KeyEditorPage page = PageForKinds(record.kinds);
    m_pageGroup.button(static_cast<int>(page))->setChecked(true);
    ShowPage(page);
    // A hidden panel gets its focus in showEvent instead.
    if (isVisible()) {
        // The keyboard user lands on what the key does now.
        ChosenControl()->setFocus(Qt::TabFocusReason);
    }
    m_opening = false;
}

QWidget* ZKeySettingPanel2::ChosenControl() const {
    // Returns the checked option of whichever group lies on the current tab. When there is none,
    // it returns the page button of the current page.
    for (const auto& [field, group] : m_functionGroups) {
        QAbstractButton* chosen = group->checkedButton();
        if (chosen != nullptr && chosen->parentWidget() == m_tabs->currentWidget()) {
            return chosen;
        }
    }
    return m_pageGroup.button(static_cast<int>(CurrentPage()));
}

void ZKeySettingPanel2::CommitKeyEditor() {
    ReadControls();
    // Committed is emitted before hide, so receivers see the panel still shown. Hiding also stops
    // the capture and restores focus through hideEvent.
    emit Committed();
    hide();
    PostCmdMsg("ZKeySettingPanel_OK", Json::Value(0));
}

void ZKeySettingPanel2::Reset() {
    // The panel is cleared without ReadControls, so unread edits are dropped. The device ends
    // closed even though OpenKeyEditor opens it.
    hide();
    OpenKeyEditor({}, 0, 0, KeyFunction{}, {});
    m_device.Close();
}

KeyEditorPage ZKeySettingPanel2::CurrentPage() const {
    return static_cast<KeyEditorPage>(m_tabs->currentIndex());
}

void ZKeySettingPanel2::ShowPage(KeyEditorPage page) {
    m_tabs->setCurrentIndex(static_cast<int>(page));
}

KeyEditorChoice ZKeySettingPanel2::ReadChoice() const {
    KeyEditorChoice choice;
    // checkedId is −1 when no page button is checked; the choice then keeps its default page.
    if (const int page = m_pageGroup.checkedId(); page >= 0) {
        choice.page = static_cast<KeyEditorPage>(page);
    }
    for (const auto& [field, group] : m_functionGroups) {
        if (QAbstractButton* checked = group->checkedButton()) {
            choice.Field(field) = m_functionOptions.at(checked)->code;
        }
    }
    choice.appPath = m_appPath->text().toStdString();
    choice.customName = m_customName->text().toStdString();
    return choice;
}

void ZKeySettingPanel2::ReadControls() {
    ReadChoiceIntoRecord(ReadChoice(), &m_record);
}

void ZKeySettingPanel2::Refresh() {
    // Guards eventFilter, so focus changes caused by the setText calls below do not read
    // half-updated controls back into m_record.
    m_refreshing = true;
    const KeyEditorChoice choice = ChoiceFromRecord(m_record);
    m_keys->setText(QString::fromStdString(KeysFieldText(m_record)));
    // The cursor moves to the end, unmarked, so the tail of a long key text stays visible.
    m_keys->end(false);
    for (const auto& [field, group] : m_functionGroups) {
        // An exclusive group keeps one option checked; no option is a valid state here.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            button->setChecked(choice.Field(field) == m_functionOptions.at(button)->code);
        }
        group->setExclusive(true);
    }
    const QString path = QString::fromStdString(choice.appPath);
    // Text is set only when it differs, which leaves the cursor alone and avoids running the
    // validator again.
    if (m_appPath->text() != path) {
        m_appPath->setText(path);
    }
    const QString name = QString::fromStdString(choice.customName);
    if (m_customName->text() != name) {
        // Expect comes before setText, so the validator measures the new name itself. That lets a
        // stored name longer than 15 characters be shown, and then only shrink.
        m_nameValidator->Expect(name);
        m_customName->setText(name);
    }
    m_refreshing = false;
}

void ZKeySettingPanel2::UpdateClearButton() {
    m_clearKeys->setVisible(m_keys->hasFocus() || m_keysHovered);
}

void ZKeySettingPanel2::StartCapture() {
    // Starting twice does nothing; the hook is installed once per capture.
    if (m_capturing) {
        return;
    }
    m_capturing = true;
    // Cleared flags mean modifier state from an earlier capture does not carry over.
    m_capture.ClearFlags();
    if (!m_services.hook->Start(
            [this](const platform::InputEvent& event) { return OnKeyEvent(event); }, false)) {
        m_services.log("Hook_Start fail:" + m_services.hook->LastError());
    }
}

void ZKeySettingPanel2::StopCapture() {
    if (!m_capturing) {
        return;
    }
    m_capturing = false;
    m_capture.ClearFlags();
    if (!m_services.hook->Stop()) {
        m_services.log("UnhookWindowsHookEx fail");
    }
}

bool ZKeySettingPanel2::OnKeyEvent(const platform::InputEvent& event) {
    // An event counts as targeted only while this panel's window is active and the keys field has
    // focus. Otherwise it is still fed to m_capture, with target set to false.
    const bool target =
        QApplication::activeWindow() == window() && QApplication::focusWidget() == m_keys;
    // The cancel gesture ends capture and swallows the event, so it does not reach other programs.
    if (target && capturegate::Cancels(event, m_capture.Modifiers() != 0)) {
        StopCapture();
        return true;
    }
    const KeyCapture::Outcome outcome = m_capture.OnEvent(target, event);
    if (outcome.setKey) {
        // Controls are read first because Refresh rewrites every control from m_record, which
        // would otherwise discard edits made in other fields.
        ReadControls();
        SetCapturedKey(&m_record, *outcome.setKey, outcome.modifiers);
        Refresh();
    }
    return outcome.consumed;
}

void ZKeySettingPanel2::ChooseProgram() {
    const QString path = m_services.chooseProgram(window());
    // An empty path means the chooser was cancelled; the record stays untouched.
    if (path.isEmpty()) {
        return;
    }
    ReadControls();
    m_record.appPath = path.toStdString();
    Refresh();
}

bool ZKeySettingPanel2::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_keys) {
        switch (type) {
            case QEvent::FocusIn:
                // A click starts taking keys; the focus that came by Tab only passes through.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                    StartCapture();
                }
                UpdateClearButton();
                break;
            case QEvent::FocusOut:
                StopCapture();
                UpdateClearButton();
                break;
            case QEvent::Enter:
            case QEvent::Leave:
                m_keysHovered = type == QEvent::Enter;
                UpdateClearButton();
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                // The field takes keys only: no pasting of the selection by the middle button.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
                    return true;
                }
                // A press on the field that already has focus restarts a capture that was stopped,
                // for example by the cancel gesture, without needing a new focus-in.
                if (type == QEvent::MouseButtonPress && m_keys->hasFocus()) {
                    StartCapture();
                }
                break;
            case QEvent::KeyPress:
                if (!m_capturing) {
                    const auto* key = static_cast<QKeyEvent*>(event);
                    switch (capturegate::OnIdleKey(VirtualKeyOf(
                        {key->key(), key->nativeScanCode(),
                         key->modifiers().testFlag(Qt::KeypadModifier)}))) {
                        case capturegate::IdleKey::kStart:
                            StartCapture();
                            return true;
                        case capturegate::IdleKey::kPass:
                            return false;
                        case capturegate::IdleKey::kSwallow:
                            return true;
                    }
                }
                // While capturing, Qt's own key presses are swallowed; the hook feeds keys to
                // m_capture instead.
                return true;
            case QEvent::KeyRelease:
            case QEvent::InputMethod:
                // Keys reach the field only through the capture; it never types them itself.
                return true;
            default:
                break;
        }
    } else if (watched == m_customName && type == QEvent::FocusOut && !m_opening && !m_refreshing) {
        ReadControls();
        Refresh();
    }
    if (type == QEvent::ApplicationDeactivate) {
        // Held-modifier flags are dropped when the application loses activation, since the key
        // releases may not be seen.
        m_capture.ClearFlags();
    } else if (type == QEvent::MouseButtonPress && isVisible() && watched->isWidgetType()) {
        // A press anywhere else in the window keeps the edit: there is no cancel.
        auto* widget = static_cast<QWidget*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        // Only left presses in the same window count, and only outside the panel's rectangle after
        // mapping the global point to panel coordinates.
        if (press->button() == Qt::LeftButton && widget->window() == window() &&
            !rect().contains(mapFromGlobal(press->globalPosition().toPoint()))) {
            hide();
            CommitKeyEditor();
            // The press only closes the panel: it must not also drag a curve point, start a
            // stroke or press the control under it.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ZKeySettingPanel2::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    raise();
    QWidget* focus = window()->focusWidget();
    // Only a widget outside the panel is remembered, so focus can return there when the panel
    // hides.
    m_focusBefore = focus != nullptr && !isAncestorOf(focus) ? focus : nullptr;
    ChosenControl()->setFocus(Qt::TabFocusReason);
    emit Shown();
}

void ZKeySettingPanel2::hideEvent(QHideEvent* event) {
    StopCapture();
    QFrame::hideEvent(event);
    // The focus goes back to where the panel was opened from (the key, mostly).
    QWidget* focus = window()->focusWidget();
    // Focus is restored only when nothing has focus or focus sits inside the now hidden panel.
    // Focus the user moved elsewhere is kept.
    if (m_focusBefore && m_focusBefore->isVisible() && (focus == nullptr || isAncestorOf(focus))) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    }
    m_focusBefore = nullptr;
}

void ZKeySettingPanel2::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            // There is no cancel: Escape keeps the edit as the close button does.
            CommitKeyEditor();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // No default button here: Enter acts on the focused button only.
            if (auto* button = qobject_cast<QAbstractButton*>(window()->focusWidget());
                button != nullptr && isAncestorOf(button)) {
                button->click();
            }
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

bool ZKeySettingPanel2::TakesTabStop(QWidget* widget) const {
    if (!isAncestorOf(widget) || !widget->isVisible() || !widget->isEnabled() ||
        !(widget->focusPolicy() & Qt::TabFocus)) {
        return false;
    }
    // A group of options is one stop, on its chosen option; the arrow keys move within it.
    const auto* option = qobject_cast<QAbstractButton*>(widget);
    const QButtonGroup* group = option != nullptr ? option->group() : nullptr;
    // An option counts as a stop when it has no group, when its group has nothing checked (every
    // option is then a stop), or when it is the checked one.
    return group == nullptr || group->checkedButton() == nullptr || option->isChecked();
}

bool ZKeySettingPanel2::focusNextPrevChild(bool next) {
    QWidget* start = window()->focusWidget();
    if (!isVisible() || start == nullptr || !isAncestorOf(start)) {
        return QFrame::focusNextPrevChild(next);
    }
    // The panel floats over the page: Tab walks its own controls, round and round.
    QWidget* candidate = start;
    // The walk ends after one full lap back to start. The method returns true even if no stop was
    // found, so Tab never leaves the panel.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (TakesTabStop(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return true;
}

void ZKeySettingPanel2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset places the 1-pixel outline on pixel centres, so it draws sharp instead
    // of blurred.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(frame, QColor(0x2F, 0x2F, 0x2F));
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawPath(frame);
    // The nine-patch margins keep 30-pixel corners of the title image unstretched while its middle
    // fills the panel's width.
    UiSkin::DrawNinePatch(painter, QRect(0, 0, width(), kTitleHeight),
                          UiSkin::Pixmap("UI\\bar_KeySetting.png"), QMargins(30, 30, 30, 0));
}
