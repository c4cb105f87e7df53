// The update session behind the dialog: which offer it shows, an installer already downloaded
// kept over later offers of its version, a download given up on, and an installer that has
// gone in the meantime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "platform/JsonParse.h"
#include "platform/ManualMainLoop.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "update/ZUpdateSession.h"

namespace {

using update::UpdateOffer;
using update::UpdateStep;
using update::ZUpdateSession;

// Writes the first half of the installer, then holds the transfer while the gate is shut;
// gives up as soon as it is cancelled.
struct GatedTransfer : update::IInstallerTransfer {
    // The installer content is 4000 bytes. Fetch writes half (2000) before the gate, so a held
    // download stands at 50 percent.
    std::string bytes = std::string(4000, 'I');
    // Guards every field except waiting. Fetch holds it for its whole run, and wait_for releases
    // it only while sleeping.
    std::mutex lock;
    std::condition_variable opened;
    bool shut = false;
    // When set, Fetch still writes all 4000 bytes but reports "connection reset" as a failure.
    bool fail = false;
    int calls = 0;
    int cancelled = 0;
    // Counts Fetch calls parked at the gate. It is atomic so that tests can poll it without the
    // lock, which a parked Fetch keeps.
    std::atomic<int> waiting{0};

    update::TransferResult Fetch(const std::string&, int fd, const Progress& progress,
                                 const std::atomic<bool>& cancel) override {
        const std::int64_t total = static_cast<std::int64_t>(bytes.size());
        const std::size_t half = bytes.size() / 2;
        std::unique_lock<std::mutex> guard(lock);
        ++calls;
        EXPECT_EQ(::write(fd, bytes.data(), half), static_cast<ssize_t>(half));
        progress(static_cast<std::int64_t>(half), total);
        ++waiting;
        // Polls every 5 ms instead of waiting only for notify, because cancel is an atomic flag
        // that is set without signalling this condition variable.
        while (shut && !cancel) {
            opened.wait_for(guard, std::chrono::milliseconds(5));
        }
        --waiting;
        // Returning here leaves only the first 2000 bytes in the file.
        if (cancel) {
            ++cancelled;
            return {false, "cancelled"};
        }
        EXPECT_EQ(::write(fd, bytes.data() + half, bytes.size() - half),
                  static_cast<ssize_t>(bytes.size() - half));
        progress(total, total);
        return {!fail, fail ? "connection reset" : ""};
    }
    void Shut() {
        std::lock_guard<std::mutex> guard(lock);
        shut = true;
    }
    // notify_all wakes a parked Fetch at once rather than on its next 5 ms poll.
    void Open() {
        std::lock_guard<std::mutex> guard(lock);
        shut = false;
        opened.notify_all();
    }
    int Calls() {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
};

// Size 0, and the name's last path part becomes the installer's file name in the session folder.
UpdateOffer Offer(const std::string& name, const std::string& version) {
    return {"https://dl.example/" + name, 0, version};
}

class UpdateSessionTest : public ::testing::Test {
protected:
    // Runs pending main-loop tasks on every poll, because the session's step changes arrive
    // through that loop. Returns false if WaitUntil gives up.
    bool RunUntilStep(UpdateStep step) {
        return WaitUntil([&] {
            loop.RunPending();
            return session.Step() == step;
        });
    }
    // Offers the version and downloads it to the end.
    void Download(const UpdateOffer& offer) {
        ASSERT_EQ(session.Offer(offer), UpdateStep::Offer);
        session.StartDownload();
        ASSERT_EQ(session.Step(), UpdateStep::Downloading);
        ASSERT_TRUE(RunUntilStep(UpdateStep::Downloaded));
    }

    TempDir dir;
    CLogFile log;
    platform::ManualMainLoop loop;
    GatedTransfer transfer;
    int changes = 0;
    // Declared last so that the folder, log, loop and transfer it refers to are built before it.
    // The callback counts change notifications.
    ZUpdateSession session{loop, dir.Path(), transfer, log, [this] { ++changes; }};
};

TEST_F(UpdateSessionTest, ALaterOfferOfTheSameOrAnOlderVersionKeepsTheDownloadedInstaller) {
    Download(Offer("setup-2.deb", "2.0.0.0"));
    EXPECT_EQ(session.Percent(), 100);
    EXPECT_GT(changes, 0);
    const std::string installer = dir / "setup-2.deb";
    EXPECT_EQ(session.DownloadedFile(), installer);

    struct Case {
        const char* what;
        UpdateOffer offer;
    };
    const Case cases[] = {
        {"the same offer", Offer("setup-2.deb", "2.0.0.0")},
        {"the same version elsewhere", Offer("mirror/setup-2.deb", "2.0.0.0")},
        {"an older version", Offer("setup-1.deb", "1.9.0.0")},
        {"an offer without a version", Offer("setup-x.deb", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(session.Offer(c.offer), UpdateStep::Downloaded);
        EXPECT_EQ(session.InstallerToOpen(), installer) << "OK installs what is there";
    }
    EXPECT_EQ(transfer.Calls(), 1) << "nothing was downloaded again";

    // A newer version is offered, and downloading it replaces the ready installer.
    EXPECT_EQ(session.Offer(Offer("setup-3.deb", "2.0.10.0")), UpdateStep::Offer);
    EXPECT_EQ(session.CurrentOffer().url, "https://dl.example/setup-3.deb");
    session.StartDownload();
    ASSERT_TRUE(RunUntilStep(UpdateStep::Downloaded));
    EXPECT_EQ(session.InstallerToOpen(), dir / "setup-3.deb");
}

TEST_F(UpdateSessionTest, AnOfferDuringADownloadLeavesItRunning) {
    transfer.Shut();
    ASSERT_EQ(session.Offer(Offer("setup-2.deb", "2.0.0.0")), UpdateStep::Offer);
    session.StartDownload();
    // Wait until Fetch is parked at the gate, so that the second offer arrives mid-download.
    ASSERT_TRUE(WaitUntil([&] { return transfer.waiting.load() == 1; }));
    EXPECT_EQ(session.Offer(Offer("setup-3.deb", "3.0.0.0")), UpdateStep::Downloading);
    // 50 comes from the progress report of 2000 of 4000 bytes, delivered through the loop.
    ASSERT_TRUE(WaitUntil([&] {
        loop.RunPending();
        return session.Percent() == 50;
    }));
    transfer.Open();
    ASSERT_TRUE(RunUntilStep(UpdateStep::Downloaded));
    EXPECT_EQ(session.InstallerToOpen(), dir / "setup-2.deb");
}

TEST_F(UpdateSessionTest, ACancelledDownloadLeavesNoFileAndTheNextOneIsNotCancelled) {
    transfer.Shut();
    session.Offer(Offer("setup.deb", "2.0.0.0"));
    session.StartDownload();
    ASSERT_TRUE(WaitUntil([&] { return transfer.waiting.load() == 1; }));
    // A download in progress writes to the installer name plus ".temp".
    EXPECT_TRUE(FileExists(dir / "setup.deb.temp"));

    session.CancelDownload();
    EXPECT_EQ(session.Step(), UpdateStep::Offer);
    // Started again at once, while the download given up on may still be winding down.
    session.StartDownload();
    EXPECT_EQ(session.Step(), UpdateStep::Downloading);
    // Two calls with one parked means the first attempt has returned "cancelled" and the second is
    // held at the gate.
    ASSERT_TRUE(WaitUntil([&] { return transfer.Calls() == 2 && transfer.waiting.load() == 1; }));
    {
        std::lock_guard<std::mutex> guard(transfer.lock);
        EXPECT_EQ(transfer.cancelled, 1);
    }
    // Delivers the first attempt's cancelled result, which must not move the running second
    // download to Failed.
    loop.RunPending();
    EXPECT_EQ(session.Step(), UpdateStep::Downloading)
        << "the failure of the download given up on does not show";

    // Given up on again: the partial file goes, and the failure page never shows.
    session.CancelDownload();
    // Clean-up after a cancel may be posted to the loop, so the loop is run on each poll.
    ASSERT_TRUE(WaitUntil([&] {
        loop.RunPending();
        return !FileExists(dir / "setup.deb.temp") && transfer.waiting.load() == 0;
    }));
    loop.RunPending();
    EXPECT_EQ(session.Step(), UpdateStep::Offer);
    EXPECT_FALSE(FileExists(dir / "setup.deb"));
    EXPECT_EQ(session.DownloadedFile(), "");

    transfer.Open();
    session.StartDownload();
    ASSERT_TRUE(RunUntilStep(UpdateStep::Downloaded));
    EXPECT_EQ(session.InstallerToOpen(), dir / "setup.deb");
}

// A failure removes the partial file and offers nothing to open. A fresh StartDownload from Failed
// calls Fetch again.
TEST_F(UpdateSessionTest, AFailedDownloadCanBeTriedAgain) {
    transfer.fail = true;
    session.Offer(Offer("setup.deb", "2.0.0.0"));
    session.StartDownload();
    ASSERT_TRUE(RunUntilStep(UpdateStep::Failed));
    EXPECT_FALSE(FileExists(dir / "setup.deb.temp"));
    EXPECT_EQ(session.InstallerToOpen(), "");
    transfer.fail = false;
    session.StartDownload();
    ASSERT_TRUE(RunUntilStep(UpdateStep::Downloaded));
}

TEST_F(UpdateSessionTest, AnInstallerThatHasGoneIsOfferedAgain) {
    Download(Offer("setup.deb", "2.0.0.0"));
    // The installer is removed behind the session's back, which the session must notice when asked
    // for it.
    ASSERT_EQ(::unlink((dir / "setup.deb").c_str()), 0);
    // "Install" on the page already shown finds nothing and goes back to the offer.
    EXPECT_EQ(session.InstallerToOpen(), "");
    EXPECT_EQ(session.Step(), UpdateStep::Offer);
    EXPECT_EQ(session.Offer(Offer("setup.deb", "2.0.0.0")), UpdateStep::Offer);
    session.StartDownload();
    ASSERT_TRUE(RunUntilStep(UpdateStep::Downloaded));
    EXPECT_EQ(transfer.Calls(), 2);
}

// Each payload must parse as JSON. An offer is accepted only for an https address, with the scheme
// in any case, whose path names a file. The error is filled exactly when the offer is refused.
TEST(UpdateOfferTest, OnlyAnHttpsAddressOfAFileIsOffered) {
    struct Case {
        const char* what;
        const char* payload;
        bool offered;
    };
    const Case cases[] = {
        {"https", R"({"DownURL": "https://dl.example/a/setup.deb", "DownSize": 12,
                     "Version": "2.0.0.0"})",
         true},
        {"scheme in capitals", R"({"DownURL": "HTTPS://dl.example/setup.deb"})", true},
        {"plain http", R"({"DownURL": "http://dl.example/setup.deb", "Version": "9.0.0.0"})",
         false},
        {"another scheme", R"({"DownURL": "file:///tmp/setup.deb"})", false},
        {"no file named", R"({"DownURL": "https://dl.example/"})", false},
        {"no address", R"({"DownSize": 12})", false},
        {"address not text", R"({"DownURL": 7})", false},
        {"not an object", R"(0)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value payload;
        ASSERT_TRUE(platform::ParseJson(c.payload, &payload));
        UpdateOffer offer;
        std::string error;
        EXPECT_EQ(update::ReadUpdateOffer(payload, &offer, &error), c.offered);
        EXPECT_EQ(error.empty(), c.offered);
    }
    Json::Value payload;
    payload["DownURL"] = "https://dl.example/a/setup.deb";
    // A negative size is read as 0, which per the message below means no size check.
    payload["DownSize"] = -5;
    payload["Version"] = "2.0.0.0";
    UpdateOffer offer;
    std::string error;
    ASSERT_TRUE(update::ReadUpdateOffer(payload, &offer, &error));
    EXPECT_EQ(offer.size, 0) << "a size that is no size is not checked against";
    EXPECT_EQ(offer.version, "2.0.0.0");
}

}  // namespace
