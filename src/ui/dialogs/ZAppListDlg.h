// The application list: the programs running now, each with its icon and name, and a file
// dialog for any other program. It returns the chosen program's full path. A click only
// selects an entry; the add action (a double click, Enter, the add button, a confirmed file)
// ends it with the entry. Anything else that ends it (its close button, Escape, a press
// outside it, switching to another program, its device leaving) adds nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "driver/DeviceOwnership.h"
#include "ui/dialogs/ZBaseDialog.h"

class QPushButton;
class QVBoxLayout;

class ZAppListDlg : public ZBaseDialog, public ICmdMsgHandler {
    Q_OBJECT

public:
    static constexpr int kChosen = 1;
    static constexpr int kCancelled = 2;

    struct Entry {
        std::string path;
        std::string icon;  // theme name or file
    };
    // The file dialog for other programs; an empty text when the user cancels.
    using BrowseFn = std::function<QString(QWidget* parent)>;

    ZAppListDlg(QWidget* parent, std::vector<Entry> entries, BrowseFn browse = {});
    ~ZAppListDlg() override;

    // Runs the dialog until it ends, centred on its parent: 1 (added) or 2 (anything else).
    // The other windows of the program stay open to the mouse, so that a press on them can
    // end the list.
    int ShowModal();
    // The selected or added program; meaningful with 1 only.
    const std::string& ChosenPath() const { return m_chosen; }

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Browse();
    void Select(const std::string& path);
    void Add();

    std::vector<Entry> m_entries;
    BrowseFn m_browse;
    std::string m_chosen;
    QPushButton* m_add = nullptr;
    // The device whose profiles the entry is for.
    DeviceOwnership m_owner;
    bool m_wasActive = false;
    bool m_browsing = false;
};
