// The update dialog: offers the new version, shows the download's progress (with Cancel),
// then offers to install what was downloaded; a failed download can be tried again. It sits
// at the bottom right of the primary screen, above other windows. What it shows is the step
// of its update session; closing it during a download gives the download up.
#pragma once

#include <QPointer>

#include <memory>

#include "app/ICmdMsgHandler.h"
#include "ui/dialogs/ZBaseDialog.h"

namespace platform {
class IMainLoop;
}
namespace update {
class IInstallerTransfer;
class ZUpdateSession;
struct UpdateOffer;
}  // namespace update
class CLogFile;
class QLabel;
class QProgressBar;

struct UpdateDlgServices {
    platform::IMainLoop& loop;
    update::IInstallerTransfer& transfer;
    CLogFile& log;
    std::string folder;  // where installers land
    // Opens the downloaded file with the desktop's opener (a package goes to its installer).
    std::function<void(const std::string& path)> openFile;
};

class ZUpdateDlg : public ZBaseDialog, public ICmdMsgHandler {
    Q_OBJECT

public:
    enum Page { kOfferPage = 0, kDownloadPage = 1, kInstallPage = 2, kFailedPage = 3 };

    explicit ZUpdateDlg(UpdateDlgServices services, QWidget* parent = nullptr);
    ~ZUpdateDlg() override;

    // Builds the window once and shows it at the step the offer leads to: the offer, or a
    // download in progress, or an installer of that version already downloaded.
    void ShowUpdate(const update::UpdateOffer& offer);
    void ShowUpdate(const std::string& url, std::int64_t expectedSize);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    int CurrentPage() const;
    // Closing by any way (close button, Escape, the window manager) during a download
    // cancels it, without asking.
    void done(int result) override;
    int ProgressPercent() const;
    std::string DownloadedFile() const;

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;

private:
    void StartDownload();
    void Install();
    // Shows the session's step and progress.
    void Refresh();

    UpdateDlgServices m_services;
    std::unique_ptr<update::ZUpdateSession> m_session;
    bool m_created = false;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
};
