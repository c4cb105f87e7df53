/*
 * Implements the platform input hook with an application-wide event filter. Start stores the
 * procedure, installs the filter and grabs the keyboard for the focus window. Every key press or
 * release delivered to a widget or window becomes a platform::InputEvent, with its virtual key
 * from VirtualKeyOf, and the procedure's return value decides whether the event is consumed. Stop
 * removes the filter, drops the procedure and releases the grab, and the destructor calls it. The
 * static_assert ties the key table's numbers to Qt's key codes.
 */
#include "ui/controls/ZKeyboardHook.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "keys/VirtualKeyMap.h"

// Compile-time check that the key table's constants equal Qt's key codes, so QKeyEvent::key() can
// be handed to VirtualKeyOf unchanged.
static_assert(toolkitkey::kEscape == Qt::Key_Escape && toolkitkey::kBacktab == Qt::Key_Backtab &&
                  toolkitkey::kEnter == Qt::Key_Enter && toolkitkey::kClear == Qt::Key_Clear &&
                  toolkitkey::kPageDown == Qt::Key_PageDown &&
                  toolkitkey::kScrollLock == Qt::Key_ScrollLock && toolkitkey::kF1 == Qt::Key_F1 &&
                  toolkitkey::kF24 == Qt::Key_F24 && toolkitkey::kSuperL == Qt::Key_Super_L &&
                  toolkitkey::kMenu == Qt::Key_Menu && toolkitkey::kVolumeUp == Qt::Key_VolumeUp &&
                  toolkitkey::kMediaNext == Qt::Key_MediaNext &&
                  toolkitkey::kMediaTogglePlayPause == Qt::Key_MediaTogglePlayPause &&
                  toolkitkey::kAltGr == Qt::Key_AltGr && toolkitkey::kMeta == Qt::Key_Meta &&
                  toolkitkey::kPrint == Qt::Key_Print && toolkitkey::kSpace == Qt::Key_Space &&
                  toolkitkey::kVolumeMute == Qt::Key_VolumeMute &&
                  toolkitkey::kVolumeDown == Qt::Key_VolumeDown &&
                  toolkitkey::kMediaPlay == Qt::Key_MediaPlay &&
                  toolkitkey::kMediaStop == Qt::Key_MediaStop &&
                  toolkitkey::kMediaPrevious == Qt::Key_MediaPrevious &&
                  toolkitkey::kTab == Qt::Key_Tab && toolkitkey::kBackspace == Qt::Key_Backspace &&
                  toolkitkey::kReturn == Qt::Key_Return && toolkitkey::kInsert == Qt::Key_Insert &&
                  toolkitkey::kDelete == Qt::Key_Delete && toolkitkey::kPause == Qt::Key_Pause &&
                  toolkitkey::kHome == Qt::Key_Home && toolkitkey::kEnd == Qt::Key_End &&
                  toolkitkey::kLeft == Qt::Key_Left && toolkitkey::kUp == Qt::Key_Up &&
                  toolkitkey::kRight == Qt::Key_Right && toolkitkey::kDown == Qt::Key_Down &&
                  toolkitkey::kPageUp == Qt::Key_PageUp && toolkitkey::kShift == Qt::Key_Shift &&
                  toolkitkey::kControl == Qt::Key_Control && toolkitkey::kAlt == Qt::Key_Alt &&
                  toolkitkey::kCapsLock == Qt::Key_CapsLock &&
                  toolkitkey::kNumLock == Qt::Key_NumLock && toolkitkey::kSuperR == Qt::Key_Super_R,
              "the key table uses the toolkit's key numbers");

ZKeyboardHook::~ZKeyboardHook() {
    Stop();
}

// The mouse flag is ignored. When already started, the call returns true and keeps the first
// procedure. Each failure leaves its reason in m_error for LastError.
bool ZKeyboardHook::Start(platform::InputHookProc proc, bool) {
    if (m_proc) {
        return true;
    }
    m_proc = std::move(proc);
    m_error.clear();
    qApp->installEventFilter(this);
    QWindow* window = QGuiApplication::focusWindow();
    if (window == nullptr) {
        m_error = "no active window";
        return false;
    }
    if (!window->setKeyboardGrabEnabled(true)) {
        m_error = "the window system refused the keyboard grab";
        return false;
    }
    // A QPointer becomes null if the window is destroyed, so Stop never releases a grab on a
    // deleted window.
    m_grabbed = window;
    return true;
}

bool ZKeyboardHook::Stop() {
    // Not started: there is nothing to remove or release.
    if (!m_proc) {
        return true;
    }
    qApp->removeEventFilter(this);
    m_proc = nullptr;
    bool released = true;
    if (m_grabbed) {
        // Stop's return value reports whether the window system released the grab.
        released = m_grabbed->setKeyboardGrabEnabled(false);
        m_grabbed = nullptr;
    }
    return released;
}

bool ZKeyboardHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Events sent to objects that are neither widgets nor windows, and all events once stopped,
    // pass on untouched.
    if (!m_proc || !(watched->isWidgetType() || watched->isWindowType())) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taking the override keeps shortcuts from firing; the key press follows.
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    platform::InputEvent input;
    input.keyDown = type == QEvent::KeyPress;
    input.virtualKey = VirtualKeyOf(
        {key->key(), key->nativeScanCode(), key->modifiers().testFlag(Qt::KeypadModifier)});
    // The procedure may stop the hook.
    const platform::InputHookProc proc = m_proc;
    return proc(input);
}
