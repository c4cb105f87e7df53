/*
 * Downloads an update installer over https into a per-user private folder and returns its final
 * path. DownloadInstaller first checks the address and the file name derived from it, then creates
 * a fresh temporary file beside the target. It lets an IInstallerTransfer write into that file
 * while reporting whole percentages and watching the cancel flag. Finally it syncs the file,
 * checks its size and renames it into place. CurlInstallerTransfer is the libcurl transfer: it
 * streams the body into the given descriptor through WriteToFile and checks the cancel flag
 * through OnProgress.
 */
#include "update/InstallerDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <curl/curl.h>

#include "app/SysUtils.h"
#include "platform/PrivateFolder.h"
#include "update/CurlApi.h"

namespace update {

std::string InstallerFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = path.find("://");
    if (scheme != std::string::npos && path.find('/', scheme + 3) == std::string::npos) {
        return {};  // only a host
    }
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) {
        return {};
    }
    return name;
}

bool IsSecureInstallerUrl(const std::string& url) {
    if (url.size() < 8) {
        return false;
    }
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme == "https://";
}

// Whole percent, rounded down: 512 of 2048 gives 25. Returns 0 while the size is unknown (expected
// <= 0) and 100 once the expected size is reached or passed.
int DownloadPercent(std::int64_t received, std::int64_t expected) {
    if (expected <= 0) {
        return 0;
    }
    if (received >= expected) {
        return 100;
    }
    return static_cast<int>(received * 100 / expected);
}

std::string InstallerFolder(const std::string& tempFolder, const std::string& programFolder) {
    // The temporary folder is shared by every user: a fixed name in it could be planted as a
    // link by someone else, so installers go to a folder only this user may enter.
    const std::string base = !tempFolder.empty() ? tempFolder : programFolder + "/Temp";
    // Only the fallback folder under the program is created here; a given temporary folder is used
    // as it is.
    if (tempFolder.empty()) {
        CreateFolders(base);
    }
    // There is one folder per user tag, and the result is empty when PreparePrivateFolder fails;
    // DownloadInstaller refuses an empty folder.
    const std::string folder = base + "/veltra-update-" + platform::CurrentUserTag();
    return platform::PreparePrivateFolder(folder) ? folder : std::string();
}

namespace {

const CurlApi& Curl() {
    return *CurlApi::Get();
}

// Shared by Fetch and WriteToFile: the target descriptor, and the errno of the first failed write,
// which stays 0 while writing succeeds.
struct WriteState {
    int fd = -1;
    int error = 0;
};

// Writes each chunk in full, looping over partial writes and retrying on EINTR. A zero-byte write
// is recorded as ENOSPC. Any failure returns 0, which libcurl treats as a short write, ending the
// transfer.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<WriteState*>(user);
    const std::size_t total = size * count;
    std::size_t written = 0;
    while (written < total) {
        const ssize_t n = ::write(state->fd, data + written, total - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            state->error = n < 0 ? errno : ENOSPC;
            return 0;  // libcurl ends the transfer with a write error
        }
        written += static_cast<std::size_t>(n);
    }
    return total;
}

// Points into Fetch's arguments, so it is valid only while easy_perform runs.
struct ProgressState {
    const IInstallerTransfer::Progress* progress;
    const std::atomic<bool>* cancel;
};

// libcurl transfer-info callback; its arguments are download total, downloaded, upload total and
// uploaded. A raised cancel flag returns non-zero, which makes libcurl abort the transfer.
// Otherwise the download counts are passed on as (received, expected), where total is 0 while the
// size is unknown.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* state = static_cast<ProgressState*>(user);
    if (state->cancel->load()) {
        return 1;
    }
    (*state->progress)(now, total);
    return 0;
}

}  // namespace

CurlInstallerTransfer::CurlInstallerTransfer(CurlTransferSettings settings)
    : m_settings(std::move(settings)) {}

TransferResult CurlInstallerTransfer::Fetch(const std::string& url, int fd,
                                            const Progress& progress,
                                            const std::atomic<bool>& cancel) {
    std::string loadError;
    // The load error from CurlApi becomes the failure text.
    if (CurlApi::Get(&loadError) == nullptr) {
        return {false, loadError};
    }
    CURL* handle = Curl().easy_init();
    if (handle == nullptr) {
        return {false, "curl_easy_init failed"};
    }
    // Both states live on this frame and reach libcurl as raw pointers; this holds because
    // easy_perform blocks until the transfer ends.
    WriteState write{fd, 0};
    ProgressState state{&progress, &cancel};
    Curl().easy_setopt(handle, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Only https is allowed, for redirects as well, matching the check DownloadInstaller makes
    // before calling.
    Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    Curl().easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty caFile leaves libcurl's default certificate store in place.
    if (!m_settings.caFile.empty()) {
        Curl().easy_setopt(handle, CURLOPT_CAINFO, m_settings.caFile.c_str());
    }
    // HTTP 400 and above become a transfer error instead of an error page written into the file.
    Curl().easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_settings.connectTimeoutMs);
    Curl().easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The transfer is aborted when it stays below 1 byte per second for stallSeconds.
    Curl().easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_settings.stallSeconds);
    Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    Curl().easy_setopt(handle, CURLOPT_WRITEDATA, &write);
    Curl().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    const CURLcode rc = Curl().easy_perform(handle);
    // The status is read before cleanup, which destroys the handle; it stays 0 when no response
    // arrived.
    long status = 0;
    Curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    Curl().easy_cleanup(handle);
    if (rc == CURLE_OK) {
        return {true, {}};
    }
    // For example, a full disk gives libcurl's write-error text, then ": " and strerror's text,
    // and a 404 adds " (HTTP 404)".
    std::string error = Curl().easy_strerror(rc);
    if (write.error != 0) {
        error += std::string(": ") + std::strerror(write.error);
    }
    if (status != 0) {
        error += " (HTTP " + NumberToText(status) + ")";
    }
    return {false, error};
}

InstallerDownloadResult DownloadInstaller(const InstallerDownloadRequest& request,
                                          IInstallerTransfer& transfer,
                                          const std::function<void(int percent)>& percent,
                                          const std::atomic<bool>& cancel) {
    // All three checks run before any file is touched, so a refused request leaves the folder as
    // it was.
    if (!IsSecureInstallerUrl(request.url)) {
        return {false, {}, "refused: the installer address is not https: " + request.url};
    }
    const std::string name = InstallerFileName(request.url);
    if (name.empty()) {
        return {false, {}, "the installer address names no file: " + request.url};
    }
    if (request.folder.empty()) {
        return {false, {}, "no private folder for the download"};
    }
    const std::string target = request.folder + "/" + name;
    const std::string temp = target + ".temp";
    ::unlink(temp.c_str());
    // O_EXCL with O_NOFOLLOW refuses an existing file or symbolic link at this name instead of
    // writing through it; mode 0600 limits the file to its owner.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return {false, {}, "cannot create " + temp + ": " + std::strerror(errno)};
    }
    // Holds the last percent passed on, or -1 before the first. It is used to report each value
    // once and to know whether 100 was sent.
    int last = -1;
    const auto progress = [&](std::int64_t received, std::int64_t expected) {
        const int value = DownloadPercent(received, expected);
        // Nothing is reported while the size is unknown, and repeated values are dropped, so
        // percent sees each value from 0 to 100 at most once.
        if (expected > 0 && value != last) {
            last = value;
            percent(value);
        }
    };
    TransferResult result = transfer.Fetch(request.url, fd, progress, cancel);
    // Syncing before the rename puts the data on disk first; if the sync fails, a completed
    // transfer becomes a failure.
    if (result.ok && ::fsync(fd) != 0) {
        result = {false, std::string("cannot write the download: ") + std::strerror(errno)};
    }
    struct stat info {};
    // The size is checked only when the manifest gives one (expectedSize > 0) and fstat succeeds.
    if (result.ok && ::fstat(fd, &info) == 0 && request.expectedSize > 0 &&
        info.st_size != request.expectedSize) {
        result = {false, "the download has " + NumberToText(info.st_size) +
                             " bytes where the manifest gives " +
                             NumberToText(request.expectedSize)};
    }
    ::close(fd);
    // A cancel raised after the last progress callback still discards a finished download.
    if (result.ok && cancel.load()) {
        result = {false, "cancelled"};
    }
    // Every failure path removes the temp file and adds its name to the message.
    if (!result.ok) {
        ::unlink(temp.c_str());
        return {false, {}, result.error + "    TempName:" + temp};
    }
    // A rename within the same folder replaces any older file at target in one step; if the rename
    // fails, the temp file is removed too.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string error = std::strerror(errno);
        ::unlink(temp.c_str());
        return {false, {}, "cannot rename " + temp + ": " + error};
    }
    // Ensures the caller sees 100 on success, even when the size was never known and no percent
    // was reported.
    if (last != 100) {
        percent(100);
    }
    return {true, target, {}};
}

}  // namespace update
