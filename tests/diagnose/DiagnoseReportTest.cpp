/*
 * Checks the diagnosis tool's helpers on real files: choosing the newest log, reading its last
 * lines, building the report text and saving it. Each test makes a scratch folder with TempDir and
 * writes files through CreateFolders and WriteWholeFile. ReadNewestLog takes a data folder and
 * fills findings from its Log subfolder, then BuildReport turns those findings into text, so the
 * report tests call them in that order. Report text is checked by substring, and the whole report
 * is printed when a check fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DiagnoseReport.h"
#include "app/SysUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Substring search, so each report check holds no matter which sections surround the expected
// text.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Names and times are set so that sorting by name would choose wrongly: 2026-01-02 sorts after
// 2026-01-01 but is made older, a folder whose name ends in .txt sorts last, and crash.dmp gets
// the newest time of all. Only regular .txt files count, the latest write time among them wins,
// and a missing folder gives an empty string.
TEST(DiagnoseLog, NewestTxtFileWinsByWriteTime) {
    TempDir dir;
    const std::string folder = dir / "Log";
    ASSERT_TRUE(CreateFolders(folder + "/9999-newest-folder.txt"));  // a folder, never a log
    ASSERT_TRUE(WriteWholeFile(folder + "/2026-01-02-10-00-00.txt", "older"));
    ASSERT_TRUE(WriteWholeFile(folder + "/2026-01-01-10-00-00.txt", "newer"));
    ASSERT_TRUE(WriteWholeFile(folder + "/crash.dmp", "not a log"));
    const auto now = fs::file_time_type::clock::now();
    // Write times are set explicitly, an hour apart, because files written in one moment could
    // otherwise share a time.
    fs::last_write_time(folder + "/2026-01-02-10-00-00.txt", now - std::chrono::hours(2));
    fs::last_write_time(folder + "/2026-01-01-10-00-00.txt", now - std::chrono::hours(1));
    fs::last_write_time(folder + "/crash.dmp", now);
    EXPECT_EQ(NewestLogFile(folder), folder + "/2026-01-01-10-00-00.txt");
    EXPECT_EQ(NewestLogFile(dir / "missing"), "");
}

TEST(DiagnoseLog, LastLinesOfFile) {
    struct Case {
        const char* what;
        std::string content;
        std::size_t count;
        std::size_t maxBytes;
        std::vector<std::string> expected;
    };
    // In the byte-limit cases the text is 11 + 7 + 6 = 24 bytes. The last 13 bytes are exactly
    // "second\nthird\n", so the cut falls on a line start and both lines stay. The last 12 bytes
    // begin mid-line with "econd", so that fragment is dropped and only "third" is left.
    const std::vector<Case> cases = {
        {"fewer lines than asked", "a\nb\n", 5, 1024, {"a", "b"}},
        {"only the last ones", "1\n2\n3\n4\n", 2, 1024, {"3", "4"}},
        {"no final line break", "1\n2", 5, 1024, {"1", "2"}},
        {"carriage returns go", "1\r\n2\r\n", 5, 1024, {"1", "2"}},
        {"a cut on a line start keeps that line",
         "first line\nsecond\nthird\n",
         10,
         13,
         {"second", "third"}},
        {"a line cut by the byte limit is dropped",
         "first line\nsecond\nthird\n",
         10,
         12,
         {"third"}},
        {"empty file", "", 5, 1024, {}},
        {"none asked", "1\n", 0, 1024, {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is rewritten for every case, and a failed write stops the test rather than
        // checking stale content.
        ASSERT_TRUE(WriteWholeFile(dir / "log.txt", c.content));
        EXPECT_EQ(LastLinesOfFile(dir / "log.txt", c.count, c.maxBytes), c.expected);
    }
    // With the byte limit left at its default, a missing file yields an empty list rather than an
    // error.
    EXPECT_TRUE(LastLinesOfFile(dir / "missing.txt", 5).empty());
}

// The log's name may have been replaced by a FIFO no one writes or a link to a device or to
// another user's file: nothing is read from any of them, and nothing waits.
TEST(DiagnoseLog, OnlyARegularLogIsReadNeverAFifoOrALink) {
    TempDir dir;
    ASSERT_TRUE(WriteWholeFile(dir / "secret", "not the log's\n"));
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.txt");
    // The link to secret points at an ordinary readable file, yet nothing is read from it, so a
    // link is refused as a link and not because of what it points to.
    fs::create_symlink(dir / "secret", dir / "link.txt");
    for (const char* name : {"fifo.txt", "zero.txt", "link.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LastLinesOfFile(dir / name, 5).empty());
    }
}

// Fills every kind of finding and checks how each one is printed: maxX and maxY become the area,
// maxP the pressure levels and PowerRate the battery percentage, while a device without a
// description gets its own line.
TEST(DiagnoseReport, ShowsEveryFinding) {
    TempDir dir;
    DiagnoseFindings findings;
    findings.version = "1.0.0.1";
    findings.brandName = "Veltra";
    findings.dataFolder = dir / "data";
    ASSERT_TRUE(CreateFolders(findings.dataFolder + "/Log"));
    ASSERT_TRUE(WriteWholeFile(findings.dataFolder + "/Log/2026-01-01-10-00-00.txt",
                               "started\nDriver found\n"));
    // Reads dataFolder/Log before the driver fields are set; the report later shows the found
    // file's name followed by its two lines.
    ReadNewestLog(findings.dataFolder, &findings);
    findings.driver.found = true;
    findings.driver.answers = true;
    Json::Value description(Json::objectValue);
    description["maxX"] = 15200;
    description["maxY"] = 9500;
    description["maxP"] = 8191;
    description["hbtnNum"] = 4;
    description["bBattery"] = true;
    description["PowerRate"] = 64;
    // B-2's {} is a null Json value, which the report shows as no description from the driver.
    findings.driver.devices = {{"A-1", "VELTRA_T430", description}, {"B-2", "VELTRA_P16", {}}};
    // Each display is name, x, y, width, height, scale and primary, as the expected lines show; a
    // scale of 1.0 prints as 1, and only the primary display is marked.
    findings.displays = {{"HDMI-1", 0, 0, 1920, 1080, 1.0, true},
                         {"DP-2", 1920, 0, 2560, 1440, 1.5, false}};

    const std::string report = BuildReport(findings);
    EXPECT_TRUE(Contains(report, "Veltra diagnostic report")) << report;
    EXPECT_TRUE(Contains(report, "Program version: 1.0.0.1")) << report;
    EXPECT_TRUE(Contains(report, "Data folder: " + findings.dataFolder + "\n")) << report;
    EXPECT_TRUE(Contains(report, "It reports 2 connected devices")) << report;
    EXPECT_TRUE(Contains(report, "- A-1 (VELTRA_T430)\n  area 15200 x 9500, pressure levels 8191"))
        << report;
    EXPECT_TRUE(Contains(report, "battery 64 %")) << report;
    EXPECT_TRUE(Contains(report, "- B-2 (VELTRA_P16)\n  no description came from the driver"))
        << report;
    EXPECT_TRUE(Contains(report, "- HDMI-1: 1920 x 1080 at 0, 0, scale 1, primary\n")) << report;
    EXPECT_TRUE(Contains(report, "- DP-2: 2560 x 1440 at 1920, 0, scale 1.5\n")) << report;
    EXPECT_TRUE(Contains(report, "2026-01-01-10-00-00.txt:\nstarted\nDriver found\n")) << report;
}

// The data folder is never created, so every case also reports it missing and finds no log, and
// with displays left empty it finds no display; only the driver line differs across the three
// found/answers states.
TEST(DiagnoseReport, SaysWhatIsMissing) {
    struct Case {
        bool found;
        bool answers;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {false, false, "No driver is running"},
        {true, false, "The driver's endpoint exists but does not answer."},
        {true, true, "It reports no connected device."},
    };
    TempDir dir;
    for (const Case& c : cases) {
        DiagnoseFindings findings;
        findings.dataFolder = dir / "nowhere";
        findings.driver.found = c.found;
        findings.driver.answers = c.answers;
        ReadNewestLog(findings.dataFolder, &findings);
        const std::string report = BuildReport(findings);
        EXPECT_TRUE(Contains(report, c.expected)) << report;
        EXPECT_TRUE(Contains(report, "(does not exist)")) << report;
        EXPECT_TRUE(Contains(report, "No display found.")) << report;
        EXPECT_TRUE(Contains(report, "No log file in " + findings.dataFolder + "/Log.")) << report;
    }
}

// The 10000-byte file shrinking to the short text shows that the old content is replaced whole,
// with no tail left. The saves into a missing folder and to an empty path return false, and the
// folder count afterwards shows they left no file behind.
TEST(DiagnoseReport, SavingReplacesTheFileWholeAndFailsCleanly) {
    TempDir dir;
    ASSERT_TRUE(WriteWholeFile(dir / "report.txt", std::string(10000, 'x')));
    EXPECT_TRUE(SaveReport(dir / "report.txt", "short report\n"));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "report.txt", &text));
    EXPECT_EQ(text, "short report\n");

    EXPECT_FALSE(SaveReport(dir / "missing/report.txt", "x"));
    EXPECT_FALSE(SaveReport("", "x"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

}  // namespace
