// The "no device" page on the offscreen platform: its dots follow the pictures of the user's
// region and its cycle runs only while the page is visible.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <QLabel>

#include <cstdlib>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverStatus.h"
#include "settings/DataPackStatus.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonFile.h"
#include "support/TempDir.h"
#include "ui/controls/UiText.h"
#include "ui/pages/disconnected/ZDisconnectedPage.h"

namespace {

// CN lists three pictures and the Defualt key one; a region with no list of its own, such as US,
// gets one dot in the tests below.
Json::Value Config() {
    Json::Value config;
    ParseJsonBytes(std::string(R"({"CN": ["1.jpg", "2.jpg", "3.jpg"], "Defualt": ["0.jpg"]})"),
                   kJsonUtf8, &config);
    return config;
}

// Counts buttons named COptionUI_Dot that are not hidden and whose parent would show with the
// page. Using isVisibleTo lets the count work before the page itself is shown.
int VisibleDots(const ZDisconnectedPage& page) {
    int dots = 0;
    for (QAbstractButton* dot : page.findChildren<QAbstractButton*>()) {
        dots += dot->objectName().startsWith("COptionUI_Dot") && !dot->isHidden() &&
                        dot->parentWidget()->isVisibleTo(&page)
                    ? 1
                    : 0;
    }
    return dots;
}

class DisconnectedPageTest : public ::testing::Test {
protected:
    // Each test gets its own hub, so the messages sent with SendCmdMsg reach only this test's
    // page.
    CmdMsgHub::ScopedInstance hub;
};

TEST_F(DisconnectedPageTest, DotsFollowTheRegionAndCyclingShowsEachPictureInTurn) {
    // Region CN, with cycling left on by the false third argument.
    ZDisconnectedPage page(nullptr, std::make_unique<AdCarousel>(Config(), "CN", false));
    page.resize(900, 700);
    EXPECT_EQ(VisibleDots(page), 3);
    // Ticks are ignored while the page is hidden.
    page.Tick();  // hidden: nothing moves
    EXPECT_EQ(page.CurrentIndex(), 0);
    page.show();
    QApplication::processEvents();
    const QString first = page.CurrentPicture();
    // Skin pictures are named under UI\ADLoop with backslash separators.
    EXPECT_EQ(first, "UI\\ADLoop\\1.jpg");
    page.Tick();
    EXPECT_EQ(page.CurrentIndex(), 1);
    EXPECT_EQ(page.CurrentPicture(), "UI\\ADLoop\\2.jpg");
    page.Tick();
    page.Tick();
    EXPECT_EQ(page.CurrentIndex(), 0) << "three pictures cycle back to the first";
    EXPECT_EQ(page.CurrentPicture(), first);
}

TEST_F(DisconnectedPageTest, DisabledCyclingHidesTheDotsAndKeepsTheFallbackPicture) {
    // The true third argument turns cycling off, so ticks keep the fallback picture and no dots
    // show.
    ZDisconnectedPage page(nullptr, std::make_unique<AdCarousel>(Config(), "US", true));
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(VisibleDots(page), 0);
    for (int tick = 0; tick < 3; ++tick) {
        page.Tick();
        EXPECT_EQ(page.CurrentPicture(), AdCarousel::kFallbackPicture);
    }
}

TEST_F(DisconnectedPageTest, ANewAdvertisementListRebuildsTheDots) {
    auto carousel = std::make_unique<AdCarousel>(Config(), "US", false);
    AdCarousel* list = carousel.get();
    ZDisconnectedPage page(nullptr, std::move(carousel));
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(VisibleDots(page), 1);
    // The file check accepts every path, so both downloaded pictures count; they carry no links.
    list->SetFileCheck([](const std::string&) { return true; });
    list->SetDownloaded({{"/pics/a.jpg", ""}, {"/pics/b.jpg", ""}});
    // The update message makes the page rebuild its dots from the carousel's new list.
    SendCmdMsg("UPDATE_LOOPADINFO");
    QApplication::processEvents();  // new children of a shown row show with the next events
    EXPECT_EQ(VisibleDots(page), 2);
}

TEST_F(DisconnectedPageTest, TheDownloadedListIsTakenOnEveryUpdateAndAClickOpensTheLink) {
    std::vector<std::pair<std::string, std::string>> downloaded;
    std::vector<std::string> opened;
    auto carousel = std::make_unique<AdCarousel>(Config(), "US", false);
    carousel->SetFileCheck([](const std::string&) { return true; });
    // The page gets a source for the downloaded list, read on each update, and a callback that
    // receives any link a click opens.
    ZDisconnectedPage page(
        nullptr, std::move(carousel), [&] { return downloaded; },
        [&](const std::string& address) { opened.push_back(address); });
    page.show();
    QApplication::processEvents();
    auto* picture = page.findChild<QWidget*>("AdPicControlUI");
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_TRUE(opened.empty()) << "a skin picture carries no link";

    // A list as long as the skin's: no new dots, yet the new picture and link show at once.
    downloaded = {{"/pics/a.jpg", "https://shop.example/a"}};
    SendCmdMsg("UPDATE_LOOPADINFO");
    EXPECT_EQ(page.CurrentPicture(), "/pics/a.jpg");
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example/a"});

    downloaded = {{"/pics/b.jpg", "https://shop.example/b"},
                  {"/pics/c.jpg", "https://shop.example/c"}};
    SendCmdMsg("UPDATE_LOOPADINFO");
    QApplication::processEvents();
    EXPECT_EQ(VisibleDots(page), 2);
    // One tick moves from the first entry of the new list to the second, so its link is the one
    // opened.
    page.Tick();
    EXPECT_EQ(page.CurrentPicture(), "/pics/c.jpg");
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened.back(), "https://shop.example/c");
}

// The program folder's data pack missing or cut short: the page says so, with the file, where
// it would otherwise say that the running driver reports no device.
TEST_F(DisconnectedPageTest, AMissingOrTruncatedDataPackIsToldInsteadOfNoDevice) {
    // The shipped data pack in TABLET_PROGRAM_DIR is the source for the truncated copy and for the
    // sound case.
    const char* program = std::getenv("TABLET_PROGRAM_DIR");
    ASSERT_NE(program, nullptr);
    std::string shipped;
    ASSERT_TRUE(ReadWholeFile(std::string(program) + "/data.rs", &shipped));
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    struct Case {
        const char* what;
        bool missing;
        const char* source;
    };
    // Each case expects its message text passed through UiText::Tr, followed by a space and the
    // pack's path.
    const Case cases[] = {{"missing", true, "数据包缺失："},
                          {"truncated", false, "数据包已损坏："}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        if (!c.missing) {
            // The truncated case writes the first third of the shipped pack; the missing case
            // writes no file.
            ASSERT_TRUE(WriteWholeFile(folder / "data.rs", shipped.substr(0, shipped.size() / 3)));
        }
        ASSERT_FALSE(LoadDeviceTables(folder.Path()));
        ZDisconnectedPage page(nullptr, std::make_unique<AdCarousel>(Config(), "US", false));
        page.show();
        // Even with the driver reported as running, the pack line replaces the driver line.
        SendCmdMsg("DriverStateChanged", DriverStatus{DriverState::Running}.ToJson());
        QApplication::processEvents();
        auto* driver = page.findChild<QLabel*>("ZDisconnectedPage_CLabelUI_DriverState");
        auto* pack = page.findChild<QLabel*>("ZDisconnectedPage_CLabelUI_DataPackState");
        ASSERT_NE(pack, nullptr);
        EXPECT_TRUE(pack->isVisible());
        EXPECT_EQ(pack->text(), UiText::Tr(c.source) + " " +
                                    QString::fromStdString(folder / "data.rs"));
        EXPECT_FALSE(driver->isVisible()) << driver->text().toStdString();

        // A driver that cannot start is still told, above the pack.
        DriverStatus failed{DriverState::StartFailed, StartFailure::Missing};
        SendCmdMsg("DriverStateChanged", failed.ToJson());
        QApplication::processEvents();
        EXPECT_TRUE(driver->isVisible());
        EXPECT_TRUE(pack->isVisible());
    }

    // A sound pack: the driver's own line, and no pack line.
    TempDir folder;
    ASSERT_TRUE(WriteWholeFile(folder / "data.rs", shipped));
    ASSERT_TRUE(LoadDeviceTables(folder.Path()));
    ZDisconnectedPage page(nullptr, std::make_unique<AdCarousel>(Config(), "US", false));
    page.show();
    SendCmdMsg("DriverStateChanged", DriverStatus{DriverState::Running}.ToJson());
    QApplication::processEvents();
    EXPECT_FALSE(page.findChild<QLabel*>("ZDisconnectedPage_CLabelUI_DataPackState")->isVisible());
    EXPECT_EQ(page.findChild<QLabel*>("ZDisconnectedPage_CLabelUI_DriverState")->text(),
              UiText::Tr("驱动程序正在运行，但未报告任何设备"));
}

}  // namespace
