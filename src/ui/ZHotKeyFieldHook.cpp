/*
 * Turns the key presses and releases of one widget into platform::InputEvent values carrying
 * Windows virtual-key codes and hands them to the procedure given to Start. Start installs this
 * object as the field's event filter and Stop removes it. The filter consumes every key event of
 * the field, so none of them reach the field as text. VirtualKeyOf does the translation and gives
 * 0 for keys outside its table; those keys are swallowed but not reported.
 */
#include "ui/ZHotKeyFieldHook.h"

#include <QKeyEvent>

ZHotKeyFieldHook::ZHotKeyFieldHook(QObject* field) : QObject(field), m_field(field) {}

ZHotKeyFieldHook::~ZHotKeyFieldHook() {
    Stop();
}

// The mouse flag is ignored. A second Start while a procedure is set keeps the first procedure and
// still returns true, so calling Start twice is harmless but cannot swap the callback.
bool ZHotKeyFieldHook::Start(platform::InputHookProc proc, bool) {
    if (m_proc) {
        return true;
    }
    m_proc = std::move(proc);
    m_field->installEventFilter(this);
    return true;
}

// Does nothing when not started, which lets the destructor call it unconditionally. Clearing
// m_proc afterwards also makes eventFilter pass events through even if the filter were still
// attached.
bool ZHotKeyFieldHook::Stop() {
    if (!m_proc) {
        return true;
    }
    m_field->removeEventFilter(this);
    m_proc = nullptr;
    return true;
}

// Letters and digits map to their Qt key value, which equals the virtual-key code, for example
// Key_A to 0x41. The modifier and editing keys use the fixed table below.
std::uint32_t ZHotKeyFieldHook::VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
        // Keypad digits move to the numeric-pad block, for example keypad 5 gives 0x60 + 5 = 0x65.
        // A keypad letter cannot occur, so only the digit range is shifted.
        return keypad && key <= Qt::Key_9 ? 0x60u + static_cast<std::uint32_t>(key - Qt::Key_0)
                                          : static_cast<std::uint32_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // F1 gives 0x70 and F5 gives 0x74; keys beyond F12 fall through to the switch and give 0.
        return 0x70u + static_cast<std::uint32_t>(key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Shift:
            return 0x10;
        case Qt::Key_Control:
            return 0x11;
        case Qt::Key_Alt:
            return 0x12;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
            return 0x5B;
        case Qt::Key_Super_R:
            return 0x5C;
        case Qt::Key_Backspace:
            return 0x08;
        case Qt::Key_Tab:
            return 0x09;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        case Qt::Key_Escape:
            return 0x1B;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Print:
            return 0x2C;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        default:
            return 0;
    }
}

// Key events of other objects, and all events while no procedure is set, are passed on untouched.
// Auto-repeated presses arrive as extra KeyPress events and are reported each time.
bool ZHotKeyFieldHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_field || !m_proc ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    platform::InputEvent input;
    input.keyDown = event->type() == QEvent::KeyPress;
    input.virtualKey = VirtualKeyOf(*key);
    if (input.virtualKey != 0) {
        m_proc(input);
    }
    return true;  // the field's keys make the hot key, never text
}
