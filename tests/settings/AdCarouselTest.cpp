/*
 * Tests how AdCarousel chooses picture paths and links. A region uses its own list from the
 * configuration, otherwise the "Defualt" list, with names joined to "UI\ADLoop\". Downloaded
 * pictures replace the configured ones, and any whose file check fails shows kFallbackPicture
 * while keeping its link. Links are offered only when they are well-formed http or https web
 * addresses. With cycling disabled, only the fallback picture is shown.
 */
#include <gtest/gtest.h>

#include "settings/AdCarousel.h"
#include "settings/JsonFile.h"

namespace {

// The fallback list's key is spelled "Defualt" here.
Json::Value Config() {
    Json::Value config;
    ParseJsonBytes(std::string(R"({"CN": ["1.jpg", "2.jpg", "3.jpg"], "Defualt": ["0.jpg"]})"),
                   kJsonUtf8, &config);
    return config;
}

TEST(AdCarouselTest, ARegionWithoutItsOwnListGetsTheFallbackPictures) {
    const AdCarousel cn(Config(), "CN", false);
    EXPECT_EQ(cn.PictureCount(), 3);
    EXPECT_EQ(cn.PicturePath(1), "UI\\ADLoop\\2.jpg");
    // An index past the end gives the last name.
    EXPECT_EQ(cn.PicturePath(7), "UI\\ADLoop\\3.jpg") << "past the end takes the last name";

    const AdCarousel us(Config(), "US", false);
    EXPECT_EQ(us.PictureCount(), 1);
    EXPECT_EQ(us.PicturePath(0), "UI\\ADLoop\\0.jpg");
    // With one picture, the next index stays at 0.
    EXPECT_EQ(us.NextIndex(0), 0);
}

TEST(AdCarouselTest, DisabledCyclingShowsOnlyTheFallbackPictureWithTheDownloadedLink) {
    // skin has only configured pictures and so gives no link; downloaded has links for its two
    // entries.
    AdCarousel skin(Config(), "CN", true);
    AdCarousel downloaded(Config(), "CN", true);
    downloaded.SetFileCheck([](const std::string&) { return true; });
    downloaded.SetDownloaded(
        {{"/pics/a.jpg", "http://127.0.0.1/a"}, {"/pics/b.jpg", "https://127.0.0.1/b"}});
    for (int i = 0; i < 4; ++i) {
        std::string link = "stale";
        EXPECT_EQ(skin.PicturePath(i, &link), AdCarousel::kFallbackPicture);
        EXPECT_EQ(link, "");
        EXPECT_EQ(downloaded.PicturePath(i, &link), AdCarousel::kFallbackPicture);
        // Index 0 takes the first link; indexes past the end take the last, as with names.
        EXPECT_EQ(link, i == 0 ? "http://127.0.0.1/a" : "https://127.0.0.1/b");
    }
}

TEST(AdCarouselTest, NoConfigurationCountsToFiveOnTheFallbackPicture) {
    const AdCarousel carousel(Json::Value(), "CN", false);
    EXPECT_EQ(carousel.PictureCount(), 0);
    int index = 0;
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(carousel.PicturePath(index), AdCarousel::kFallbackPicture);
        index = carousel.NextIndex(index);
    }
    // With no pictures, the index still cycles through five steps back to 0.
    EXPECT_EQ(index, 0) << "the cycle has five steps";
}

TEST(AdCarouselTest, DownloadedPicturesWinAndAMissingFileFallsBack) {
    AdCarousel carousel(Config(), "CN", false);
    carousel.SetFileCheck([](const std::string& path) { return path == "/pics/a.jpg"; });
    carousel.SetDownloaded({{"/pics/a.jpg", "http://127.0.0.1/a"}, {"/pics/gone.jpg", "http://127.0.0.1/b"}});
    // The count comes from the downloaded list, including the entry whose file is missing.
    EXPECT_EQ(carousel.PictureCount(), 2);
    std::string link;
    EXPECT_EQ(carousel.PicturePath(0, &link), "/pics/a.jpg");
    EXPECT_EQ(link, "http://127.0.0.1/a");
    EXPECT_EQ(carousel.PicturePath(1, &link), AdCarousel::kFallbackPicture);
    EXPECT_EQ(link, "http://127.0.0.1/b") << "the entry's link stays with its place";
}

TEST(AdCarouselTest, OnlyWebAddressesAreOffered) {
    const struct {
        const char* address;
        bool offered;
    } cases[] = {
        {"http://shop.example/", true},
        {"HTTPS://shop.example/a?b=c", true},
        {"", false},
        {"shop.example", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"http://", false},
        {"https:///local/file", false},
        {"http://host/a b", false},
        {"http://host/\n--x", false},
        {"-http://host", false},
        {"http://host/\x01", false},
    };
    for (const auto& c : cases) {
        AdCarousel carousel(Json::Value(), "CN", false);
        carousel.SetFileCheck([](const std::string&) { return true; });
        carousel.SetDownloaded({{"/pics/a.jpg", c.address}});
        std::string link;
        carousel.PicturePath(0, &link);
        EXPECT_EQ(link, c.offered ? c.address : "") << c.address;
    }
}

}  // namespace
