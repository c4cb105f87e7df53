// The application list: the programs running now, each with its icon and name, and a file
// dialog for any other program. It returns the chosen program's full path.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "ui/dialogs/ZBaseDialog.h"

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

    // Runs the dialog modally, centred on its parent: 1 (chosen) or 2 (cancelled).
    int ShowModal();
    // The chosen program; may be empty with 1 (a press outside, a hub message).
    const std::string& ChosenPath() const { return m_chosen; }

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;
    bool event(QEvent* event) override;

private:
    void Browse();

    std::vector<Entry> m_entries;
    BrowseFn m_browse;
    std::string m_chosen;
    bool m_wasActive = false;
    bool m_browsing = false;
};
