// Downloading the installer of a new version: into "<name>.temp" in this user's private part
// of the temporary folder, then renamed to its name, so no half file ever carries that name.
// Only https with a verified certificate is accepted, and a size the manifest gives must match.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CLogFile;

namespace update {

// The file name of an installer address: its last path component, without query or
// fragment. Empty when that is empty, "." or "..".
std::string InstallerFileName(const std::string& url);

// True for an https address (scheme compared without case).
bool IsSecureInstallerUrl(const std::string& url);

// Received × 100 / expected, 100 once received reaches expected, 0 while expected is unknown.
int DownloadPercent(std::int64_t received, std::int64_t expected);

struct TransferResult {
    bool ok = false;
    std::string error;  // for the log
};

// Writes the bytes of an address to an open file, reporting progress; gives up when
// cancelled. The product uses libcurl; tests may stand in.
class IInstallerTransfer {
public:
    using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
    virtual ~IInstallerTransfer() = default;
    virtual TransferResult Fetch(const std::string& url, int fd, const Progress& progress,
                                 const std::atomic<bool>& cancel) = 0;
};

struct CurlTransferSettings {
    std::string caFile;      // certificates to trust instead of the system's (tests)
    long stallSeconds = 60;  // a server that sends no byte for this long has failed
    long connectTimeoutMs = 10000;
};

// The libcurl transfer: https only, also for redirects; certificate and host verified.
class CurlInstallerTransfer : public IInstallerTransfer {
public:
    explicit CurlInstallerTransfer(CurlTransferSettings settings = {});
    TransferResult Fetch(const std::string& url, int fd, const Progress& progress,
                         const std::atomic<bool>& cancel) override;

private:
    CurlTransferSettings m_settings;
};

struct InstallerDownloadRequest {
    std::string url;
    std::int64_t expectedSize = 0;  // from the manifest; 0 when it gives none
    std::string folder;             // where the file lands (see InstallerFolder)
};

struct InstallerDownloadResult {
    bool ok = false;
    std::string path;   // the installer, on success
    std::string error;  // for the log, on failure
};

// The folder of downloaded installers: this user's private folder below the temporary
// folder (created when missing); below the program folder's "Temp" when no temporary folder
// is known. Empty when neither can be made private.
std::string InstallerFolder(const std::string& tempFolder, const std::string& programFolder);

// Downloads the request's address. Percentages go to `percent` as they change (100 at the
// end). On failure the temporary file is removed and nothing carries the target name that
// did not before.
InstallerDownloadResult DownloadInstaller(const InstallerDownloadRequest& request,
                                          IInstallerTransfer& transfer,
                                          const std::function<void(int percent)>& percent,
                                          const std::atomic<bool>& cancel);

}  // namespace update
