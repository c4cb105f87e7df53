// The way to global hot keys on the platform Qt runs on: the X11 grab under X11; on Wayland
// the desktop portal's global shortcuts where the desktop offers them, else none (an X11 grab
// through XWayland would only see keys typed into X11 programs).
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "platform/IGlobalHotKey.h"

namespace platform {

// What a registration answers where the desktop gives programs no global keys.
inline constexpr char kNoGlobalKeysReason[] = "this desktop gives programs no global keys";

// `platformName`: QGuiApplication::platformName(). `say` gets the lines worth a log entry.
std::unique_ptr<IGlobalHotKey> MakeGlobalHotKey(const QString& platformName,
                                                std::function<void(const std::string&)> say);

}  // namespace platform
