// Drives the installer download on its own worker thread and reports to the update dialog.
// The reports arrive on the worker; the dialog carries them to the interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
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

    // Each report names the download it is about (the number Start gave), so that reports of
    // a download given up on can be told from those of the one that followed it.
    struct Events {
        std::function<void(std::uint64_t download, int percent)> progress;
        std::function<void(std::uint64_t download, const std::string& path)> finished;
        std::function<void(std::uint64_t download)> failed;
    };

    // folder: where installers land (InstallerFolder); the transfer and the log outlive this.
    ZUpdateObj(std::string folder, IInstallerTransfer& transfer, CLogFile& log, Events events);
    ~ZUpdateObj() override;

    // Queues the download of the address; expectedSize 0 when the manifest gave none. The
    // download's number (never 0), or 0 when the worker cannot start.
    std::uint64_t Start(const std::string& url, std::int64_t expectedSize);
    // Makes every queued or running download give up: each reports a failure and leaves no
    // file behind. A download started afterwards is not affected.
    void Cancel();
    // The last installer downloaded whole; empty before.
    std::string FilePath() const;

    void OnWorkItem(const ZWorkItem& item) override;

private:
    using Token = std::shared_ptr<std::atomic<bool>>;

    std::string m_folder;
    IInstallerTransfer& m_transfer;
    CLogFile& m_log;
    Events m_events;
    mutable std::mutex m_lock;
    std::string m_path;
    std::uint64_t m_lastId = 0;
    std::map<std::uint64_t, Token> m_pending;  // cancel flags of queued and running downloads
    ZWorkQueue m_queue;  // last: its worker ends before the members it uses go
};

}  // namespace update
