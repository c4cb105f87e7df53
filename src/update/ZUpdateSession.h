// The state behind the update dialog: the version on offer, its download, and the installer
// that is ready. The dialog only shows the step this object is at and passes on the user's
// choices.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "update/ZUpdateObj.h"

class CLogFile;
namespace platform {
class IMainLoop;
}

namespace update {

// What an "AppNeedUpdate" offers.
struct UpdateOffer {
    std::string url;
    std::int64_t size = 0;   // 0 when the manifest gave none
    std::string version;     // the manifest's version; empty when not known
};

// Reads the offer of an "AppNeedUpdate" payload. False, with the reason in *error, when it
// offers nothing that may be downloaded: no https address of a file.
bool ReadUpdateOffer(const Json::Value& payload, UpdateOffer* offer, std::string* error);

// The dialog's pages, in their order.
enum class UpdateStep { Offer = 0, Downloading = 1, Downloaded = 2, Failed = 3 };

class ZUpdateSession {
public:
    // folder: where installers land. changed runs on the loop's thread after each change
    // that a download's report makes.
    ZUpdateSession(platform::IMainLoop& loop, std::string folder, IInstallerTransfer& transfer,
                   CLogFile& log, std::function<void()> changed);
    ~ZUpdateSession();
    ZUpdateSession(const ZUpdateSession&) = delete;
    ZUpdateSession& operator=(const ZUpdateSession&) = delete;

    // A new offer; the step to show. A download in progress goes on. An installer already
    // downloaded stays ready unless the offer is known to be of a newer version: offering
    // the same version again must not make the user download it again.
    UpdateStep Offer(const UpdateOffer& offer);
    // "Update" on the offer or failure step: downloads the offered installer.
    void StartDownload();
    // The user gave up on the download: it ends, and its partial file is removed.
    void CancelDownload();
    // "Install": the installer to hand to the desktop. Empty when the file has gone since;
    // the step is then the offer again.
    std::string InstallerToOpen();

    UpdateStep Step() const { return m_step; }
    int Percent() const { return m_percent; }
    const UpdateOffer& CurrentOffer() const { return m_offer; }
    // The installer that is ready; empty when none is.
    std::string DownloadedFile() const;

private:
    void OnProgress(std::uint64_t download, int percent);
    void OnFinished(std::uint64_t download, const std::string& path);
    void OnFailed(std::uint64_t download);
    bool HasInstaller() const;

    std::function<void()> m_changed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    UpdateStep m_step = UpdateStep::Offer;
    int m_percent = 0;
    UpdateOffer m_offer;
    std::uint64_t m_download = 0;                  // the download shown, 0 for none
    std::map<std::uint64_t, UpdateOffer> m_started;  // what each unfinished download fetches
    std::string m_installer;                       // the installer that is ready
    UpdateOffer m_installerOffer;                  // and what it was offered as
    std::unique_ptr<ZUpdateObj> m_obj;
};

}  // namespace update
