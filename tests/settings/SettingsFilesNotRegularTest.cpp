// A settings file that another process replaced with a FIFO or a link to a device: the start
// must neither wait for a writer that never comes nor read without end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "DocumentTestSupport.h"
#include "settings/AppSettings.h"

namespace {

// Runs `load` on a thread; a load that still waits after the deadline fails the test and is
// released by a writer that opens and closes the FIFO at once.
bool FinishesInTime(const std::function<bool()>& load, const std::string& fifo) {
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
    done.wait();
    return false;
}

class NotRegularSettingsTest : public ::testing::Test, public DocumentTestBase {};

TEST_F(NotRegularSettingsTest, TheDocumentStartsFromTheFactoryCopyInsteadOfWaiting) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        std::filesystem::remove_all(dir / "data");
        CreateFolders(dir / "data");
        if (fifo) {
            ASSERT_EQ(::mkfifo(UserFile().c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", UserFile());
        }
        auto doc = Make();
        bool loaded = false;
        EXPECT_TRUE(FinishesInTime([&] { return loaded = doc->LoadSettingsDocument(); },
                                   UserFile()));
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(doc->Document().isMember("VK1101"));
    }
}

TEST(NotRegularAppSettingsTest, TheApplicationSettingsStartFromTheDefaultsInsteadOfWaiting) {
    TempDir dir;
    const std::string path = dir / "Setting.json";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    AppSettings settings(path);
    EXPECT_TRUE(FinishesInTime([&] { return settings.LoadSettings(); }, path));
    EXPECT_EQ(settings.GetLanguage(), "");
    EXPECT_TRUE(settings.GetRecvAdviseMsg());
}

}  // namespace
