/*
 * Grabs global key combinations on the X11 root window and calls the registered callback on each
 * press. The constructor opens a display connection of its own and watches its socket with a
 * QSocketNotifier. Register turns the key into a key code and grabs it under the combination's
 * mask once for each entry of kLockMasks, then stores the Grab by name. OnReadable drains the
 * connection's events and matches each KeyPress against the stored grabs. Ungrab releases all four
 * variants again, and the destructor releases every stored grab before it closes the display.
 */
#include "platform/qt/X11GlobalHotKey.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {

namespace {

Display* Dpy(void* display) {
    return static_cast<Display*>(display);
}

// A grab taken by another client answers BadAccess, asynchronously; the handler is in place
// only around the grab and the sync that brings the answer.
bool g_grabFailed = false;

// Error handler used around grabs and ungrabs: it only records that an error arrived and returns
// 0, so the error does not reach the previous handler (Xlib's default one ends the program).
int OnGrabError(Display*, XErrorEvent*) {
    g_grabFailed = true;
    return 0;
}

// Caps Lock and Num Lock change the modifier state; the combination must fire with either on.
constexpr unsigned int kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Bits 1, 2, 4 and 8 of the caller's modifiers map to Mod1Mask, ControlMask, ShiftMask and
// Mod4Mask; for example 6 gives ControlMask | ShiftMask, and higher bits are ignored.
unsigned int MaskOf(std::uint32_t modifiers) {
    return ((modifiers & 1) != 0 ? Mod1Mask : 0) | ((modifiers & 2) != 0 ? ControlMask : 0) |
           ((modifiers & 4) != 0 ? ShiftMask : 0) | ((modifiers & 8) != 0 ? Mod4Mask : 0);
}

}  // namespace

// Letters map to the lowercase keysyms, so 'C' gives XK_a + 2. Digits, 0x60..0x69 (keypad digits)
// and 0x70..0x7B (F1 to F12) are offsets from the first keysym of their run, and the rest are
// listed one by one.
unsigned long KeySymOfVirtualKey(std::uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z') {
        return XK_a + (vk - 'A');
    }
    if (vk >= '0' && vk <= '9') {
        return XK_0 + (vk - '0');
    }
    if (vk >= 0x60 && vk <= 0x69) {
        return XK_KP_0 + (vk - 0x60);
    }
    if (vk >= 0x70 && vk <= 0x7B) {
        return XK_F1 + (vk - 0x70);
    }
    switch (vk) {
        case 0x08:
            return XK_BackSpace;
        case 0x09:
            return XK_Tab;
        case 0x0D:
            return XK_Return;
        case 0x1B:
            return XK_Escape;
        case 0x20:
            return XK_space;
        case 0x21:
            return XK_Prior;
        case 0x22:
            return XK_Next;
        case 0x23:
            return XK_End;
        case 0x24:
            return XK_Home;
        case 0x25:
            return XK_Left;
        case 0x26:
            return XK_Up;
        case 0x27:
            return XK_Right;
        case 0x28:
            return XK_Down;
        case 0x2C:
            return XK_Print;
        case 0x2D:
            return XK_Insert;
        case 0x2E:
            return XK_Delete;
        case 0x6A:
            return XK_KP_Multiply;
        case 0x6B:
            return XK_KP_Add;
        case 0x6C:
            return XK_KP_Separator;
        case 0x6D:
            return XK_KP_Subtract;
        case 0x6E:
            return XK_KP_Decimal;
        case 0x6F:
            return XK_KP_Divide;
        case 0xBA:
            return XK_semicolon;
        case 0xBB:
            return XK_equal;
        case 0xBC:
            return XK_comma;
        case 0xBD:
            return XK_minus;
        case 0xBE:
            return XK_period;
        case 0xBF:
            return XK_slash;
        case 0xC0:
            return XK_grave;
        case 0xDB:
            return XK_bracketleft;
        case 0xDC:
            return XK_backslash;
        case 0xDD:
            return XK_bracketright;
        case 0xDE:
            return XK_apostrophe;
        case 0xE2:
            return XK_less;
        default:
            return 0;
    }
}

X11GlobalHotKey::X11GlobalHotKey() {
    // XOpenDisplay(nullptr) uses the DISPLAY environment variable. On failure m_display stays
    // null, no notifier is made, and every Register fails.
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) {
        return;
    }
    // The notifier fires when the connection's socket has data, and OnReadable then drains every
    // queued event.
    m_notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(Dpy(m_display)), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11GlobalHotKey::OnReadable);
}

X11GlobalHotKey::~X11GlobalHotKey() {
    // The notifier goes first so that it no longer watches the socket that XCloseDisplay closes.
    m_notifier.reset();
    if (m_display != nullptr) {
        for (const auto& [name, grab] : m_grabs) {
            Ungrab(grab);
        }
        XCloseDisplay(Dpy(m_display));
    }
}

bool X11GlobalHotKey::Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                               std::function<void()> pressed, std::string* error) {
    // Registering a name again first releases its old grab, so a failed re-registration leaves the
    // name unregistered.
    Unregister(name);
    if (m_display == nullptr) {
        *error = "no X11 display (global hot keys need an X11 session)";
        return false;
    }
    const KeySym sym = KeySymOfVirtualKey(key);
    // A keysym of 0 skips the lookup. XKeysymToKeycode also answers 0 when the keyboard has no key
    // for that keysym.
    const KeyCode code = sym == 0 ? 0 : XKeysymToKeycode(Dpy(m_display), sym);
    if (code == 0) {
        *error = "the key has no key code on this keyboard";
        return false;
    }
    Grab grab{code, MaskOf(modifiers), std::move(pressed)};
    Display* display = Dpy(m_display);
    // Flushes earlier requests so that their errors reach the previous handler rather than
    // OnGrabError.
    XSync(display, False);
    g_grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(OnGrabError);
    for (unsigned int lock : kLockMasks) {
        XGrabKey(display, code, grab.mask | lock, DefaultRootWindow(display), False, GrabModeAsync,
                 GrabModeAsync);
    }
    // Waits for the server's replies, so any BadAccess has reached OnGrabError before the handler
    // is restored and the flag is read.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (g_grabFailed) {
        // Some of the four grabs may have succeeded; Ungrab releases all of them.
        Ungrab(grab);
        *error = "the combination is grabbed by another program";
        return false;
    }
    m_grabs[name] = std::move(grab);
    return true;
}

void X11GlobalHotKey::Ungrab(const Grab& grab) {
    Display* display = Dpy(m_display);
    // Errors from the ungrab requests go to OnGrabError instead of the previous handler, and the
    // sync delivers them before it is restored.
    XErrorHandler previous = XSetErrorHandler(OnGrabError);
    for (unsigned int lock : kLockMasks) {
        XUngrabKey(display, static_cast<int>(grab.keycode), grab.mask | lock,
                   DefaultRootWindow(display));
    }
    XSync(display, False);
    XSetErrorHandler(previous);
}

void X11GlobalHotKey::Unregister(const std::string& name) {
    const auto it = m_grabs.find(name);
    if (it == m_grabs.end()) {
        return;
    }
    // Without a display nothing was grabbed on the server, so only the map entry is dropped.
    if (m_display != nullptr) {
        Ungrab(it->second);
    }
    m_grabs.erase(it);
}

void X11GlobalHotKey::OnReadable() {
    Display* display = Dpy(m_display);
    // XPending also reads what the socket holds, so looping until it is 0 empties both the socket
    // and Xlib's queue. Events left in the queue would not wake the notifier again.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress) {
            continue;
        }
        // Only Shift, Control, Mod1 and Mod4 are compared, so the lock bits carried by the extra
        // grabs do not stop a match.
        const unsigned int state =
            event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
        for (const auto& [name, grab] : m_grabs) {
            // Only the first grab with the same key code and mask is called; a Grab whose callback
            // is empty is skipped.
            if (grab.keycode == event.xkey.keycode && grab.mask == state && grab.pressed) {
                grab.pressed();
                break;
            }
        }
    }
}

}  // namespace platform
