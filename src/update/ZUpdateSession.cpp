#include "update/ZUpdateSession.h"

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "platform/IMainLoop.h"
#include "update/UpdateVersion.h"

namespace update {

bool ReadUpdateOffer(const Json::Value& payload, UpdateOffer* offer, std::string* error) {
    if (!payload.isObject() || !payload["DownURL"].isString()) {
        *error = "the offer names no installer";
        return false;
    }
    const std::string url = payload["DownURL"].asString();
    // Only an installer fetched over https with a verified certificate may be offered: the
    // user would run whatever arrives.
    if (!IsSecureInstallerUrl(url)) {
        *error = "the installer address is not https: " + url;
        return false;
    }
    if (InstallerFileName(url).empty()) {
        *error = "the installer address names no file: " + url;
        return false;
    }
    offer->url = url;
    const Json::Value& size = payload["DownSize"];
    offer->size = size.isIntegral() && size.asLargestInt() > 0 ? size.asLargestInt() : 0;
    offer->version = payload["Version"].isString() ? payload["Version"].asString() : "";
    return true;
}

namespace {

// Newer only when both versions are known and compare so; an installer whose version
// cannot be told apart is kept rather than downloaded again.
bool IsNewer(const UpdateOffer& offer, const UpdateOffer& than) {
    if (offer.url == than.url && offer.version == than.version) {
        return false;
    }
    if (offer.version.empty() || than.version.empty()) {
        return false;
    }
    return UpdateVersion::Parse(offer.version) > UpdateVersion::Parse(than.version);
}

}  // namespace

ZUpdateSession::ZUpdateSession(platform::IMainLoop& loop, std::string folder,
                               IInstallerTransfer& transfer, CLogFile& log,
                               std::function<void()> changed)
    : m_changed(std::move(changed)) {
    std::weak_ptr<bool> alive = m_alive;
    // The reports come on the download's worker; they are handled on the loop's thread, and
    // not at all once this object is gone.
    const auto onLoop = [alive, &loop](std::function<void()> fn) {
        loop.Post([alive, fn = std::move(fn)] {
            if (!alive.expired()) {
                fn();
            }
        });
    };
    ZUpdateObj::Events events;
    events.progress = [this, onLoop](std::uint64_t id, int percent) {
        onLoop([this, id, percent] { OnProgress(id, percent); });
    };
    events.finished = [this, onLoop](std::uint64_t id, const std::string& path) {
        onLoop([this, id, path] { OnFinished(id, path); });
    };
    events.failed = [this, onLoop](std::uint64_t id) { onLoop([this, id] { OnFailed(id); }); };
    m_obj = std::make_unique<ZUpdateObj>(std::move(folder), transfer, log, std::move(events));
}

ZUpdateSession::~ZUpdateSession() {
    m_alive.reset();
    m_obj.reset();  // cancels and waits for the worker
}

UpdateStep ZUpdateSession::Offer(const UpdateOffer& offer) {
    if (m_step == UpdateStep::Downloading) {
        return m_step;
    }
    if (HasInstaller() && !IsNewer(offer, m_installerOffer)) {
        m_step = UpdateStep::Downloaded;
        return m_step;
    }
    m_offer = offer;
    m_step = UpdateStep::Offer;
    return m_step;
}

void ZUpdateSession::StartDownload() {
    if (m_step == UpdateStep::Downloading || m_offer.url.empty()) {
        return;
    }
    m_percent = 0;
    const std::uint64_t id = m_obj->Start(m_offer.url, m_offer.size);
    if (id == 0) {
        m_step = UpdateStep::Failed;
        return;
    }
    m_started[id] = m_offer;
    m_download = id;
    m_step = UpdateStep::Downloading;
}

void ZUpdateSession::CancelDownload() {
    if (m_step != UpdateStep::Downloading) {
        return;
    }
    m_obj->Cancel();
    m_download = 0;
    m_percent = 0;
    m_step = UpdateStep::Offer;
}

std::string ZUpdateSession::InstallerToOpen() {
    if (HasInstaller()) {
        return m_installer;
    }
    m_installer.clear();
    if (m_step == UpdateStep::Downloaded) {
        m_step = UpdateStep::Offer;
    }
    return {};
}

std::string ZUpdateSession::DownloadedFile() const {
    return HasInstaller() ? m_installer : std::string();
}

bool ZUpdateSession::HasInstaller() const {
    // The file may have gone since: removed as an earlier version, or by the user.
    return !m_installer.empty() && FileExists(m_installer);
}

void ZUpdateSession::OnProgress(std::uint64_t download, int percent) {
    if (download != m_download || m_step != UpdateStep::Downloading) {
        return;
    }
    m_percent = percent;
    if (m_changed) {
        m_changed();
    }
}

void ZUpdateSession::OnFinished(std::uint64_t download, const std::string& path) {
    const auto started = m_started.find(download);
    // A whole installer is worth keeping even when the user gave up on it just before the
    // end: an offer of its version then needs no second download.
    if (started != m_started.end()) {
        m_installer = path;
        m_installerOffer = started->second;
        m_started.erase(started);
    }
    if (download != m_download) {
        return;
    }
    m_download = 0;
    m_percent = 100;
    m_step = UpdateStep::Downloaded;
    if (m_changed) {
        m_changed();
    }
}

void ZUpdateSession::OnFailed(std::uint64_t download) {
    m_started.erase(download);
    if (download != m_download) {
        return;
    }
    m_download = 0;
    m_step = UpdateStep::Failed;
    if (m_changed) {
        m_changed();
    }
}

}  // namespace update
