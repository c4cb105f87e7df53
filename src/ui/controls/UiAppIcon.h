// The icon of an application profile as the widgets show it (the combo of the main window,
// the application list dialog).
#pragma once

#include <QIcon>

#include <string>

namespace UiAppIcon {

// Null for "all programs"; the program's icon, else the unknown-application icon.
QIcon Of(const std::string& appPath);

}  // namespace UiAppIcon
