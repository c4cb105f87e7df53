// The update dialog: offers the new version, shows the download's progress, then offers to
// install what was downloaded; a failed download can be tried again. It sits at the bottom
// right of the primary screen, above other windows.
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
class ZUpdateObj;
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

    // Remembers the address, builds the window once and shows it on the offer page.
    void ShowUpdate(const std::string& url, std::int64_t expectedSize);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    int CurrentPage() const;
    int ProgressPercent() const;
    std::string DownloadedFile() const;

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;

private:
    void StartDownload();
    void Install();
    void OnProgress(int percent);
    void ShowPage(Page page);

    UpdateDlgServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<update::ZUpdateObj> m_obj;
    std::string m_url;
    std::int64_t m_size = 0;
    bool m_created = false;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
};
