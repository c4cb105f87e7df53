#include "update/ZUpdateObj.h"

#include "app/CLogFile.h"

namespace update {

ZUpdateObj::ZUpdateObj(std::string folder, IInstallerTransfer& transfer, CLogFile& log,
                       Events events)
    : m_folder(std::move(folder)),
      m_transfer(transfer),
      m_log(log),
      m_events(std::move(events)),
      m_queue(this) {}

ZUpdateObj::~ZUpdateObj() {
    m_cancel = true;
    m_queue.Stop();
}

bool ZUpdateObj::Start(const std::string& url, std::int64_t expectedSize) {
    m_cancel = false;
    Json::Value command(Json::objectValue);
    command["InstallUrl"] = url;
    command["Size"] = static_cast<Json::Int64>(expectedSize);
    if (!m_queue.Start()) {
        m_log.Write("ZUpdateObj: the download thread cannot start");
        return false;
    }
    return m_queue.Post(ZWorkItem(kDownloadItem, command));
}

std::string ZUpdateObj::FilePath() const {
    std::lock_guard<std::mutex> lock(m_pathLock);
    return m_path;
}

void ZUpdateObj::OnWorkItem(const ZWorkItem& item) {
    if (item.code != kDownloadItem || !item.value.isObject()) {
        return;
    }
    InstallerDownloadRequest request;
    request.url = item.value["InstallUrl"].asString();
    request.expectedSize = item.value["Size"].isIntegral() ? item.value["Size"].asLargestInt() : 0;
    request.folder = m_folder;
    const InstallerDownloadResult result = DownloadInstaller(
        request, m_transfer,
        [this](int percent) {
            if (m_events.progress) {
                m_events.progress(percent);
            }
        },
        m_cancel);
    if (result.ok) {
        {
            std::lock_guard<std::mutex> lock(m_pathLock);
            m_path = result.path;
        }
        m_log.Write("ZUpdateObj: downloaded " + result.path);
        if (m_events.finished) {
            m_events.finished(result.path);
        }
        return;
    }
    m_log.Write("ZUpdateObj: download failed: " + result.error);
    if (m_events.failed) {
        m_events.failed();
    }
}

}  // namespace update
