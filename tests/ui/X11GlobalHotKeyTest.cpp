// The global hot key on a real X server (run the widget tests under xvfb-run to include it):
// a combination grabbed by another client is refused and becomes free once released.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/X11GlobalHotKey.h"

// Last: Xlib's macros (Status, Bool, None) clash with the toolkit's headers.
#include <X11/Xlib.h>

namespace {

bool HaveX11() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

TEST(X11GlobalHotKeyTest, AnotherClientsGrabIsAConflict) {
    if (!HaveX11()) {
        GTEST_SKIP() << "no X11 display";
    }
    platform::X11GlobalHotKey first;
    platform::X11GlobalHotKey other;  // its own connection: another program to the server
    std::string error;
    ASSERT_TRUE(first.Register(
        "ShowMainWnd", 3, 'H', [] {}, &error))
        << error;
    EXPECT_FALSE(other.Register(
        "Other", 3, 'H', [] {}, &error));
    EXPECT_FALSE(error.empty());
    // Another combination is free; moving the first one frees Ctrl+Alt+H.
    EXPECT_TRUE(other.Register(
        "Other", 6, 0x74, [] {}, &error))
        << error;
    ASSERT_TRUE(first.Register(
        "ShowMainWnd", 2, 'J', [] {}, &error))
        << error;
    EXPECT_TRUE(other.Register(
        "Other", 3, 'H', [] {}, &error))
        << error;
    // A key without a key code here is refused with a reason.
    EXPECT_FALSE(first.Register(
        "ShowMainWnd", 2, 0xFF, [] {}, &error));
}

TEST(X11GlobalHotKeyTest, WithoutADisplayRegistrationFails) {
    const char* saved = std::getenv("DISPLAY");
    const std::string old = saved != nullptr ? saved : "";
    ::setenv("DISPLAY", ":unreachable", 1);
    platform::X11GlobalHotKey hotKey;
    if (saved != nullptr) {
        ::setenv("DISPLAY", old.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
    std::string error;
    EXPECT_FALSE(hotKey.Register(
        "ShowMainWnd", 3, 'H', [] {}, &error));
    EXPECT_NE(error.find("X11"), std::string::npos) << error;
}

}  // namespace
