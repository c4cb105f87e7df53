// The program as the desktop knows it. The desktop entry's file name is also the Wayland app
// id and the X11 window class, so docks and compositors tie the window to its launcher (icon,
// name, grouping); the autostart entry carries the same name, icon and comment as the menu's.
// The installed entry lives in data/install; a test keeps the two in step.
#pragma once

namespace platform {

inline constexpr char kDesktopEntryName[] = "org.veltra.TabletSettings";
inline constexpr char kDesktopDisplayName[] = "Veltra Tablet Settings";
inline constexpr char kDesktopComment[] = "Configure pen tablets, pen displays and tablet keyboards";

}  // namespace platform
