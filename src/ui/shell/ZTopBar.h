// The main window's top bar: the brand, the application profile choice with its add and
// delete buttons, and the window buttons.
#pragma once

#include <QIcon>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class ZComboUI;

class ZTopBar : public QWidget {
    Q_OBJECT

public:
    // logo: the program's icon, shown before the brand.
    ZTopBar(QWidget* parent, const QIcon& logo);

    // Lists "all programs" and the application paths; selects entry `current` (-1 = all
    // programs). Without a device the choice is disabled.
    void SetProfiles(bool haveDevice, const std::vector<std::string>& appPaths, int current);
    void ClearProfiles();
    // The application path of the chosen entry; empty for all programs.
    std::string CurrentPath() const;
    // Shows the maximise or the restore button.
    void SetMaximised(bool maximised);

signals:
    // The user chose an entry; its application path (empty for all programs).
    void ProfileChosen(const QString& appPath);
    void AddClicked();
    void DeleteClicked(const QString& appPath);
    void MinimiseClicked();
    void MaximiseClicked();
    void RestoreClicked();
    void CloseClicked();

private:
    ZComboUI* m_apps;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_maximise;
    QPushButton* m_restore;
};
