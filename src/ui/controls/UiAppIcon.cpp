/*
 * Turns an application profile's configured icon into a QIcon: a theme icon when one is named,
 * using the file icon as its fallback, or the file icon alone.
 */
#include "ui/controls/UiAppIcon.h"

#include "settings/AppConfig.h"

namespace UiAppIcon {

QIcon Of(const std::string& appPath) {
    const AppIcon icon = AppConfig::Instance().GetAppIcon(appPath);
    // An empty file path gives a null icon.
    const QIcon file = icon.file.empty() ? QIcon() : QIcon(QString::fromStdString(icon.file));
    if (icon.themeName.empty()) {
        return file;
    }
    return QIcon::fromTheme(QString::fromStdString(icon.themeName), file);
}

}  // namespace UiAppIcon
