// The main window's look: its style sheet, the program icon and the application combo's
// colours from the brand configuration.
#pragma once

#include <QIcon>
#include <QString>

#include <string>

namespace MainFrameLook {

// The style of the window and its bars.
const char* StyleSheet();
// A pen stroke on an orange tile; grey while no device is connected.
QIcon ProgramIcon(bool online);
// The application list's rules, for the main window's style sheet.
QString AppComboStyle();
// A combo box in the colours "<prefix>_BorderColor", "<prefix>_ItemBkColor", ... of the brand,
// for the combo boxes `selector` matches.
QString ComboStyle(const std::string& prefix, const QString& selector = "QComboBox");

}  // namespace MainFrameLook
