/*
 * Queues each download as a work item, with a cancel flag kept in a map under the mutex from Start
 * until OnWorkItem finishes. OnWorkItem runs the download on the worker and reports through the
 * Events callbacks. The last path is shared with FilePath under the same mutex.
 */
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
    // Cancel first sets every flag, so downloads still queued or running give up instead of
    // completing.
    Cancel();
    m_queue.Stop();
}

std::uint64_t ZUpdateObj::Start(const std::string& url, std::int64_t expectedSize) {
    if (!m_queue.Start()) {
        m_log.Write("ZUpdateObj: the download thread cannot start");
        return 0;
    }
    std::uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        id = ++m_lastId;
        // The flag is registered before posting, so the worker finds it even if the item runs at
        // once.
        m_pending[id] = std::make_shared<std::atomic<bool>>(false);
    }
    Json::Value command(Json::objectValue);
    command["InstallUrl"] = url;
    command["Size"] = static_cast<Json::Int64>(expectedSize);
    command["Id"] = static_cast<Json::UInt64>(id);
    // A refused post removes the flag again, so no flag remains for an item that was never queued.
    if (!m_queue.Post(ZWorkItem(kDownloadItem, command))) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.erase(id);
        return 0;
    }
    return id;
}

void ZUpdateObj::Cancel() {
    // Each download has a flag of its own: a flag shared by all would be cleared by the next
    // start while the download given up on is still running.
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [id, token] : m_pending) {
        token->store(true);
    }
}

std::string ZUpdateObj::FilePath() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_path;
}

void ZUpdateObj::OnWorkItem(const ZWorkItem& item) {
    if (item.code != kDownloadItem || !item.value.isObject()) {
        return;
    }
    // A missing or wrongly typed Id reads as 0, which Start never hands out, so such an item is
    // ignored.
    const std::uint64_t id = item.value["Id"].isUInt64() ? item.value["Id"].asUInt64() : 0;
    Token cancel;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (auto it = m_pending.find(id); it != m_pending.end()) {
            cancel = it->second;
        }
    }
    if (!cancel) {
        return;  // not one this object queued
    }
    InstallerDownloadRequest request;
    request.url = item.value["InstallUrl"].asString();
    request.expectedSize = item.value["Size"].isIntegral() ? item.value["Size"].asLargestInt() : 0;
    request.folder = m_folder;
    // The mutex is not held during the download. The shared pointer keeps the flag alive after
    // erasure.
    const InstallerDownloadResult result = DownloadInstaller(
        request, m_transfer,
        [this, id](int percent) {
            if (m_events.progress) {
                m_events.progress(id, percent);
            }
        },
        *cancel);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Erased before the report, so a Cancel from a callback no longer reaches this download's
        // flag.
        m_pending.erase(id);
        if (result.ok) {
            // Only a success replaces the path, so a later failure leaves the earlier installer's
            // path in place.
            m_path = result.path;
        }
    }
    if (result.ok) {
        m_log.Write("ZUpdateObj: downloaded " + result.path);
        if (m_events.finished) {
            m_events.finished(id, result.path);
        }
        return;
    }
    m_log.Write("ZUpdateObj: download failed: " + result.error);
    if (m_events.failed) {
        m_events.failed(id);
    }
}

}  // namespace update
