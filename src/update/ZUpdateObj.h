// Drives the installer download on its own worker thread and reports to the update dialog.
// The reports arrive on the worker; the dialog carries them to the interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/CPackHandle.h"
#include "app/ZWorkQueue.h"
#include "update/InstallerDownload.h"

class CLogFile;

namespace update {

class ZUpdateObj : public CPackHandle {
public:
    static constexpr std::int32_t kDownloadItem = 100;

    struct Events {
        std::function<void(int percent)> progress;
        std::function<void(const std::string& path)> finished;
        std::function<void()> failed;
    };

    // folder: where installers land (InstallerFolder); the transfer and the log outlive this.
    ZUpdateObj(std::string folder, IInstallerTransfer& transfer, CLogFile& log, Events events);
    ~ZUpdateObj() override;

    // Queues the download of the address; expectedSize 0 when the manifest gave none.
    bool Start(const std::string& url, std::int64_t expectedSize);
    // Makes a running download give up (it then reports a failure).
    void Cancel() { m_cancel = true; }
    // The last installer downloaded whole; empty before.
    std::string FilePath() const;

    void OnWorkItem(const ZWorkItem& item) override;

private:
    std::string m_folder;
    IInstallerTransfer& m_transfer;
    CLogFile& m_log;
    Events m_events;
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_pathLock;
    std::string m_path;
    ZWorkQueue m_queue;  // last: its worker ends before the members it uses go
};

}  // namespace update
