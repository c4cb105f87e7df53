// The "no device" page on the offscreen platform: its dots follow the pictures of the user's
// region and its cycle runs only while the page is visible.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "app/CmdMsgHub.h"
#include "settings/JsonFile.h"
#include "ui/pages/disconnected/ZDisconnectedPage.h"

namespace {

Json::Value Config() {
    Json::Value config;
    ParseJsonBytes(std::string(R"({"CN": ["1.jpg", "2.jpg", "3.jpg"], "Defualt": ["0.jpg"]})"),
                   kJsonUtf8, &config);
    return config;
}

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
    CmdMsgHub::ScopedInstance hub;
};

TEST_F(DisconnectedPageTest, DotsFollowTheRegionAndCyclingShowsEachPictureInTurn) {
    ZDisconnectedPage page(nullptr, std::make_unique<AdCarousel>(Config(), "CN", false));
    page.resize(900, 700);
    EXPECT_EQ(VisibleDots(page), 3);
    page.Tick();  // hidden: nothing moves
    EXPECT_EQ(page.CurrentIndex(), 0);
    page.show();
    QApplication::processEvents();
    const QString first = page.CurrentPicture();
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
    list->SetFileCheck([](const std::string&) { return true; });
    list->SetDownloaded({{"/pics/a.jpg", ""}, {"/pics/b.jpg", ""}});
    SendCmdMsg("UPDATE_LOOPADINFO");
    QApplication::processEvents();  // new children of a shown row show with the next events
    EXPECT_EQ(VisibleDots(page), 2);
}

TEST_F(DisconnectedPageTest, TheDownloadedListIsTakenOnEveryUpdateAndAClickOpensTheLink) {
    std::vector<std::pair<std::string, std::string>> downloaded;
    std::vector<std::string> opened;
    auto carousel = std::make_unique<AdCarousel>(Config(), "US", false);
    carousel->SetFileCheck([](const std::string&) { return true; });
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
    page.Tick();
    EXPECT_EQ(page.CurrentPicture(), "/pics/c.jpg");
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened.back(), "https://shop.example/c");
}

}  // namespace
