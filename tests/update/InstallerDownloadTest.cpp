// The installer download: its naming and progress rules, the temporary file and the rename,
// the safe forms (https only, verified certificate, the manifest's size), and the whole
// transfer against a local HTTPS server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "support/LocalHttpsServer.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "update/InstallerDownload.h"
#include "update/ZUpdateObj.h"

namespace {

using update::DownloadInstaller;
using update::InstallerDownloadRequest;

// Builds a fixed byte pattern of the given length, byte i being i*31+7 cut to a char (0 gives 7, 1
// gives 38, 2 gives 69), so neighbouring bytes differ and a file built from pieces in the wrong
// order or at the wrong offset no longer equals it.
std::string Installer(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + 7);
    }
    return bytes;
}

std::string Read(const std::string& path) {
    std::string bytes;
    // The result of ReadWholeFile is not checked; callers compare the bytes with a non-empty
    // installer, so an unreadable file fails the comparison either way.
    ReadWholeFile(path, &bytes);
    return bytes;
}

// Writes what it is given, reports a progress for each piece, and fails when asked to.
struct FakeTransfer : update::IInstallerTransfer {
    // What Fetch writes to the descriptor, in 100-byte pieces.
    std::string bytes;
    // When set, Fetch still writes every byte and only then reports failure, so the download must
    // throw away a temporary file that is already full size.
    bool fail = false;
    // Each address Fetch was called with, so a test can tell whether the download reached the
    // transfer at all.
    std::vector<std::string> urls;
    // Writes the bytes piece by piece and reports the running count against the total after each
    // piece, so 1000 bytes give progress 100/1000, 200/1000 … 1000/1000. The cancel flag is read
    // before each piece: set from the start, it ends the call before anything is written, unless
    // there are no bytes and the loop never runs.
    update::TransferResult Fetch(const std::string& url, int fd, const Progress& progress,
                                 const std::atomic<bool>& cancel) override {
        urls.push_back(url);
        const std::int64_t total = static_cast<std::int64_t>(bytes.size());
        for (std::size_t at = 0; at < bytes.size(); at += 100) {
            if (cancel) {
                return {false, "cancelled"};
            }
            const std::string piece = bytes.substr(at, 100);
            EXPECT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            progress(static_cast<std::int64_t>(at + piece.size()), total);
        }
        return {!fail, fail ? "connection reset" : ""};
    }
};

// The name is the last path segment, with the query and fragment dropped first, so the slash
// inside "token=a/b" does not count. An address without a segment, with "." or "..", or with a
// segment that holds backslashes around "..", gives an empty name.
TEST(InstallerDownloadRulesTest, FileNameOfTheAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://x.example/dl/setup.exe", "setup.exe"},
        {"https://x.example/dl/tablet_1.2.deb?token=a/b#frag", "tablet_1.2.deb"},
        {"https://x.example/", ""},
        {"https://x.example", ""},
        {"https://x.example/dl/..", ""},
        {"https://x.example/dl/.", ""},
        {"https://x.example/dl/a\\..\\b", ""},
    };
    for (const auto& [url, name] : cases) {
        EXPECT_EQ(update::InstallerFileName(url), name) << url;
    }
}

TEST(InstallerDownloadRulesTest, SchemeAndPercent) {
    // The scheme test ignores case, and "https:/" is refused because it has no host.
    EXPECT_TRUE(update::IsSecureInstallerUrl("https://a/b"));
    EXPECT_TRUE(update::IsSecureInstallerUrl("HTTPS://a/b"));
    EXPECT_FALSE(update::IsSecureInstallerUrl("http://a/b"));
    EXPECT_FALSE(update::IsSecureInstallerUrl("ftp://a/b"));
    EXPECT_FALSE(update::IsSecureInstallerUrl("https:/"));

    struct Case {
        std::int64_t received, expected;
        int percent;
    };
    // A zero expected size gives 0 whatever was received, and more than expected is capped at 100.
    // 1 of 3 gives 33, so the percent is cut off rather than rounded. One byte short of 2^40 must
    // give 99, not 100, and the sum must not overflow on the way.
    const Case cases[] = {{0, 0, 0},
                          {5, 0, 0},
                          {0, 10, 0},
                          {1, 3, 33},
                          {10, 10, 100},
                          {11, 10, 100},
                          {(std::int64_t{1} << 40) - 1, std::int64_t{1} << 40, 99}};
    for (const Case& c : cases) {
        EXPECT_EQ(update::DownloadPercent(c.received, c.expected), c.percent)
            << c.received << "/" << c.expected;
    }
}

TEST(InstallerDownloadRulesTest, FolderIsPrivateToTheUser) {
    TempDir dir;
    // The folder is created below the given temporary folder with no group or other permission
    // bits (st_mode & 077 == 0). lstat is used so that a link is not mistaken for a directory.
    const std::string folder = update::InstallerFolder(dir.Path(), "/nowhere");
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    // No temporary folder: below the program folder's Temp.
    const std::string fallback = update::InstallerFolder("", dir / "program");
    EXPECT_EQ(fallback.rfind(dir / "program/Temp/", 0), 0u) << fallback;
    // A link planted in the folder's place is refused.
    TempDir other;
    const std::string planted = dir / "planted";
    CreateFolders(planted);
    // The first call only reveals the subfolder name, which begins with the separator because it
    // is cut at the parent's length. The folder is then replaced by a link to another directory,
    // and the next call must refuse it rather than write through the link.
    const std::string name = update::InstallerFolder(planted, "").substr(planted.size());
    ::rmdir((planted + name).c_str());
    ASSERT_EQ(::symlink(other.Path().c_str(), (planted + name).c_str()), 0);
    EXPECT_EQ(update::InstallerFolder(planted, ""), "");
}

TEST(InstallerDownloadTest, LandsUnderItsNameReplacingAnOlderFile) {
    TempDir dir;
    WriteWholeFile(dir / "setup.deb", "old");
    FakeTransfer transfer;
    transfer.bytes = Installer(1000);
    std::vector<int> percents;
    std::atomic<bool> cancel{false};
    // The request is address, expected size and target folder. An older file under the same name
    // must be replaced, and the ".temp" file it was written to must be gone.
    const auto result = DownloadInstaller(
        {"https://h/dl/setup.deb", 1000, dir.Path()}, transfer,
        [&](int p) { percents.push_back(p); }, cancel);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.path, dir / "setup.deb");
    EXPECT_EQ(Read(dir / "setup.deb"), transfer.bytes);
    EXPECT_FALSE(FileExists(dir / "setup.deb.temp"));
    ASSERT_FALSE(percents.empty());
    // The first piece is 100 of 1000 bytes, so the first percent reported is 10.
    EXPECT_EQ(percents.front(), 10);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST(InstallerDownloadTest, FailuresLeaveNoFileUnderTheName) {
    struct Case {
        const char* what;
        std::string url;
        std::int64_t size;
        bool transferFails;
        bool cancelled;
        bool transferCalled;
    };
    // "size differs" expects 999 bytes where 500 are served. The "plain http" and "no file name"
    // cases are refused before the transfer is called. "cancelled" reaches the transfer, which
    // returns at its first piece.
    const Case cases[] = {
        {"cut transfer", "https://h/a/setup.deb", 0, true, false, true},
        {"size differs", "https://h/a/setup.deb", 999, false, false, true},
        {"plain http refused", "http://h/a/setup.deb", 0, false, false, false},
        {"no file name", "https://h/", 0, false, false, false},
        {"cancelled", "https://h/a/setup.deb", 0, false, true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FakeTransfer transfer;
        transfer.bytes = Installer(500);
        transfer.fail = c.transferFails;
        std::atomic<bool> cancel{c.cancelled};
        const auto result = DownloadInstaller(
            {c.url, c.size, dir.Path()}, transfer, [](int) {}, cancel);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(transfer.urls.size(), c.transferCalled ? 1u : 0u) << c.what;
        EXPECT_FALSE(FileExists(dir / "setup.deb")) << c.what;
        EXPECT_FALSE(FileExists(dir / "setup.deb.temp")) << c.what;
    }
}

// The real transfer against a local HTTPS server whose certificate the client trusts.
class HttpsDownloadTest : public ::testing::Test {
protected:
    TempDir m_dir;
    // 256 KiB is several pieces for the client and far above the 64 KiB file-size limit used by
    // the full-disk test.
    std::string m_installer = Installer(256 * 1024);

    update::InstallerDownloadResult Download(LocalHttpsServer& server, const std::string& path,
                                             update::CurlTransferSettings settings,
                                             std::vector<int>* percents = nullptr) {
        // A new client is built for each download from the given settings: which certificate file
        // to trust and, optionally, the stall limit.
        update::CurlInstallerTransfer transfer(std::move(settings));
        std::atomic<bool> cancel{false};
        return DownloadInstaller(
            {server.Url(path), static_cast<std::int64_t>(m_installer.size()), m_dir.Path()},
            transfer,
            [percents](int p) {
                if (percents != nullptr) {
                    percents->push_back(p);
                }
            },
            cancel);
    }
};

TEST_F(HttpsDownloadTest, WholeCutUntrustedAndHanging) {
    LocalHttpsServer server(
        [this](const std::string& target, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = m_installer;
            if (target == "/cut/setup.deb") {
                response.cutAfter = 1000;
            } else if (target == "/hang/setup.deb") {
                response.cutAfter = 1000;
                response.hang = true;
            } else if (target == "/missing/setup.deb") {
                response.status = 404;
                response.body = "not here";
            }
            return response;
        },
        m_dir / "server.pem");

    std::vector<int> percents;
    auto result = Download(server, "/dl/setup.deb", {server.CertificateFile()}, &percents);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Read(m_dir / "setup.deb"), m_installer);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    ::unlink((m_dir / "setup.deb").c_str());

    result = Download(server, "/cut/setup.deb", {server.CertificateFile()});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(FileExists(m_dir / "setup.deb"));
    EXPECT_FALSE(FileExists(m_dir / "setup.deb.temp"));

    result = Download(server, "/missing/setup.deb", {server.CertificateFile()});
    EXPECT_FALSE(result.ok);
    // The HTTP status must appear in the error text.
    EXPECT_NE(result.error.find("404"), std::string::npos) << result.error;
    EXPECT_FALSE(FileExists(m_dir / "setup.deb"));

    // Without the test certificate the server is not trusted and nothing is fetched.
    TempDir empty;
    // An empty certificate file trusts nothing, so the TLS handshake with the local server fails
    // before any body arrives.
    WriteWholeFile(empty / "none.pem", "");
    result = Download(server, "/dl/setup.deb", {empty / "none.pem"});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(FileExists(m_dir / "setup.deb"));

    // A server that stops sending: the stall limit (60 s in the product) ends the transfer.
    update::CurlTransferSettings quick{server.CertificateFile()};
    quick.stallSeconds = 1;
    result = Download(server, "/hang/setup.deb", quick);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(FileExists(m_dir / "setup.deb"));
    EXPECT_FALSE(FileExists(m_dir / "setup.deb.temp"));
}

TEST_F(HttpsDownloadTest, AFileTheDiskCannotTakeFails) {
    LocalHttpsServer server(
        [this](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = m_installer;
            return response;
        },
        m_dir / "server.pem");
    // The file-size limit stands in for a full disk: writes past it fail as writes to a full
    // disk do, in the middle of the transfer.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the file-size limit raises SIGXFSZ, which by default ends the process; ignoring it
    // turns the over-limit write into a failure with EFBIG.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = Download(server, "/dl/setup.deb", {server.CertificateFile()});
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(result.ok);
    // The error must carry the system's text for EFBIG, so the reason a write failed reaches the
    // user.
    EXPECT_NE(result.error.find(std::strerror(EFBIG)), std::string::npos) << result.error;
    EXPECT_FALSE(FileExists(m_dir / "setup.deb"));
    EXPECT_FALSE(FileExists(m_dir / "setup.deb.temp"));
}

TEST(ZUpdateObjTest, ReportsOnItsWorkerAndRemembersThePath) {
    TempDir dir;
    FakeTransfer transfer;
    transfer.bytes = Installer(300);
    std::mutex lock;
    std::vector<int> percents;
    std::string finished;
    std::vector<std::uint64_t> failures;
    CLogFile log;
    update::ZUpdateObj::Events events;
    // The events come from the object's worker thread, so each callback takes the lock and the
    // test reads the shared vectors and string only while holding it.
    events.progress = [&](std::uint64_t, int p) {
        std::lock_guard<std::mutex> guard(lock);
        percents.push_back(p);
    };
    events.finished = [&](std::uint64_t, const std::string& path) {
        std::lock_guard<std::mutex> guard(lock);
        finished = path;
    };
    events.failed = [&](std::uint64_t id) {
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(id);
    };
    update::ZUpdateObj obj(dir.Path(), transfer, log, events);
    // Set before Start, and changed again only after the failure report has arrived, so the worker
    // never reads the flag while the test writes it.
    transfer.fail = true;
    const std::uint64_t first = obj.Start("https://h/a/tool.deb", 0);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return failures.size() == 1;
    }));
    // The failure event carries the identifier that Start returned.
    EXPECT_EQ(failures[0], first) << "the report names its download";
    EXPECT_EQ(obj.FilePath(), "");
    transfer.fail = false;
    // A second download gets a new identifier; a failed one leaves FilePath empty and a finished
    // one sets it to the file under its name.
    const std::uint64_t second = obj.Start("https://h/a/tool.deb", 300);
    EXPECT_NE(second, first);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return !finished.empty();
    }));
    EXPECT_EQ(finished, dir / "tool.deb");
    EXPECT_EQ(obj.FilePath(), dir / "tool.deb");
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(percents.back(), 100);
}

}  // namespace
