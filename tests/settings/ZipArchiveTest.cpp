/*
 * Tests the ZIP reader against archives that ZipBuilder assembles in memory from a ZipFixture. The
 * archives cover stored and deflated entries, comments, leading stub bytes, damaged fields,
 * truncation, random garbage and seeded mutations. Entries are pulled out three ways: in one call
 * from memory, in one call from a pack file on disk, or in pieces through ReadEntry on an opened
 * archive. After a call, ZipLastError is expected to report the same zipresult code that the call
 * returned or implied. The helpers are seeded, so every run builds identical inputs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "settings/ResourcePack.h"
#include "settings/ZipArchive.h"
#include "settings/ZipBuilder.h"
#include "support/TempDir.h"

namespace {

// Text that compresses well but not trivially, so deflate blocks of several kinds appear.
std::string SampleText(std::size_t size, unsigned seed) {
    // Seeding makes the text repeatable, so a failure reproduces with the same bytes; rng() % 7
    // picks one of the seven words below.
    std::mt19937 rng(seed);
    const char* words[] = {"pen ", "tablet ", "pressure ", "key ", "wheel ", "\n", "{\"a\":1}"};
    std::string out;
    while (out.size() < size) out += words[rng() % 7];
    // The last word can overshoot the requested size, so the result is trimmed to exactly size
    // bytes.
    out.resize(size);
    return out;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    // Only the low byte of each draw is kept, which gives uniformly spread bytes that deflate
    // cannot shrink.
    for (char& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}

// Returns the extracted bytes as a string and stores the success flag in *ok, so a failed
// extraction is checked as an empty string plus ok == false.
std::string Extract(const std::string& archive, const std::string& name, bool* ok) {
    std::vector<std::uint8_t> out;
    *ok = ExtractFromMemory(archive.data(), archive.size(), name, &out);
    return std::string(out.begin(), out.end());
}

TEST(ZipArchiveTest, StoredAndDeflatedEntriesReadBackFromMemoryAndFile) {
    ZipFixture fixture;
    fixture.entries = {
        {"stored.txt", "plain stored bytes", 0},
        {"deflated.json", SampleText(200000, 1), 8},
        {"noise.bin", RandomBytes(70000, 2), 8},  // incompressible: stored blocks inside deflate
        {"one.txt", "x", 8},
    };
    const std::string zip = BuildZip(fixture);
    TempDir dir;
    // The same archive bytes are written to disk so the file path can be checked against the
    // in-memory path, entry by entry.
    ASSERT_TRUE(WriteWholeFile(dir / "data.rs", zip));
    for (const ZipFixtureEntry& entry : fixture.entries) {
        bool ok = false;
        EXPECT_EQ(Extract(zip, entry.name, &ok), entry.data) << entry.name;
        EXPECT_TRUE(ok) << entry.name;
        std::vector<std::uint8_t> fromFile;
        EXPECT_TRUE(ExtractFromPack(dir / "data.rs", entry.name, &fromFile)) << entry.name;
        EXPECT_EQ(std::string(fromFile.begin(), fromFile.end()), entry.data) << entry.name;
    }
    std::vector<std::uint8_t> out;
    // A pack that does not exist fails with kCannotOpen rather than with an archive-format error.
    EXPECT_FALSE(ExtractFromPack(dir / "missing.rs", "stored.txt", &out));
    EXPECT_EQ(ZipLastError(), zipresult::kCannotOpen);
    EXPECT_FALSE(ExtractFromPack(dir.Path(), "stored.txt", &out)) << "a folder is no pack";
    // Nor a FIFO that never delivers, nor a link to an endless device: refused at once. A
    // link to a pack is the pack.
    ASSERT_EQ(::mkfifo((dir / "fifo.rs").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.rs");
    std::filesystem::create_symlink(dir / "data.rs", dir / "linked.rs");
    // Opening the FIFO would block and reading /dev/zero would never end, so both must fail with
    // kCannotOpen instead of hanging.
    for (const char* name : {"fifo.rs", "zero.rs"}) {
        EXPECT_FALSE(ExtractFromPack(dir / name, "stored.txt", &out)) << name;
        EXPECT_EQ(ZipLastError(), zipresult::kCannotOpen) << name;
    }
    // The symlink resolves to data.rs, so extraction through it succeeds.
    EXPECT_TRUE(ExtractFromPack(dir / "linked.rs", "stored.txt", &out));
}

TEST(ZipArchiveTest, ReadEntryStreamsInPiecesAndSwitchingEntriesStartsOver) {
    ZipFixture fixture;
    fixture.entries = {{"a.txt", SampleText(5000, 3), 8}, {"b.txt", SampleText(3000, 4), 0}};
    const std::string zip = BuildZip(fixture);
    ZipArchivePtr archive(OpenArchiveMemory(zip.data(), zip.size()));
    ASSERT_NE(archive, nullptr);

    // A 7-byte piece is far smaller than either entry, so every read except the last returns
    // kMoreData.
    char piece[7];
    std::size_t produced = 0;
    ASSERT_EQ(ReadEntry(archive.get(), 0, piece, sizeof(piece), &produced), zipresult::kMoreData);
    EXPECT_EQ(std::string(piece, produced), fixture.entries[0].data.substr(0, 7));
    // Another entry closes the first; coming back reads it from its beginning again.
    ASSERT_EQ(ReadEntry(archive.get(), 1, piece, sizeof(piece), &produced), zipresult::kMoreData);
    EXPECT_EQ(std::string(piece, produced), fixture.entries[1].data.substr(0, 7));

    std::string whole;
    std::uint32_t rc = 0;
    // Entry 0 was left for entry 1, so this loop must restart entry 0 from byte 0 for whole to
    // equal the original data.
    while ((rc = ReadEntry(archive.get(), 0, piece, sizeof(piece), &produced)) ==
           zipresult::kMoreData) {
        whole.append(piece, produced);
    }
    EXPECT_EQ(rc, zipresult::kOk) << "the end of the entry is reported once all bytes are out";
    EXPECT_EQ(whole, fixture.entries[0].data);

    // With two entries the valid indices are 0 and 1, so 2 and -1 are rejected as arguments, as
    // are a null archive and a null close.
    EXPECT_EQ(ReadEntry(archive.get(), 2, piece, sizeof(piece)), zipresult::kBadArguments);
    EXPECT_EQ(ReadEntry(archive.get(), -1, piece, sizeof(piece)), zipresult::kBadArguments);
    EXPECT_EQ(ReadEntry(nullptr, 0, piece, sizeof(piece)), zipresult::kBadArguments);
    EXPECT_EQ(CloseArchive(nullptr), zipresult::kBadArguments);
}

TEST(ZipArchiveTest, NamesMatchWholeWithAsciiCaseFoldingAndBackslashes) {
    ZipFixture fixture;
    fixture.entries = {
        {"data/TabletCfg.dt", "cfg", 0},
        {"data/x.json", "x", 0},
        {"Images1/UI/ad1.jpg", "jpg", 0},
        {"\xC3\x84rger.txt", "umlaut", 0, 0x0800},  // UTF-8 name "Ärger.txt"
    };
    const std::string zip = BuildZip(fixture);
    ZipArchivePtr archive(OpenArchiveMemory(zip.data(), zip.size()));
    ASSERT_NE(archive, nullptr);

    const struct {
        std::string name;
        std::int32_t index;  // -1: not found
    } cases[] = {
        {"data/x.json", 1},
        {"DATA\\x.json", 1},
        {"Data/X.JSON", 1},
        {"images1\\ui\\AD1.JPG", 2},
        {"TabletCfg.dt", -1},  // names are compared whole, not by their last part
        {"data/TabletCfg", -1},
        {"data/TabletCfg.dt ", -1},
        {"\xC3\x84rger.txt", 3},
        {"\xC3\xA4rger.txt", -1},  // only a-z fold: "ä" is not "Ä"
        {"", -1},
    };
    for (const auto& c : cases) {
        // index and info start at values FindEntry would never leave on a miss, so the checks
        // prove both are overwritten with -1, an empty name and size 0.
        std::int32_t index = 99;
        ZipEntryInfo info;
        const std::uint32_t rc = FindEntry(archive.get(), c.name, &index, &info);
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(info.index, c.index) << c.name;
        EXPECT_EQ(rc, c.index >= 0 ? zipresult::kOk : zipresult::kNotFound) << c.name;
        // A successful lookup also sets the last error, to kOk.
        EXPECT_EQ(ZipLastError(), rc);
        if (c.index >= 0) {
            EXPECT_EQ(info.name, fixture.entries[static_cast<std::size_t>(c.index)].name);
            EXPECT_EQ(info.uncompressedSize,
                      fixture.entries[static_cast<std::size_t>(c.index)].data.size());
            // modificationTime is converted from the DOS date and time fields that ZipBuilder
            // writes into each header.
            EXPECT_EQ(info.modificationTime, 1704110400) << "2024-01-01 12:00 from the DOS fields";
        } else {
            EXPECT_TRUE(info.name.empty());
            EXPECT_EQ(info.uncompressedSize, 0u);
        }
    }
}

TEST(ZipArchiveTest, NamesOf256CharactersOrMoreAreRejected) {
    const std::string name255(255, 'n');
    ZipFixture fixture;
    fixture.entries = {{name255, "long", 0}};
    const std::string zip = BuildZip(fixture);
    ZipArchivePtr archive(OpenArchiveMemory(zip.data(), zip.size()));
    ASSERT_NE(archive, nullptr);
    // A null info pointer is accepted when only the index is wanted.
    std::int32_t index = 0;
    EXPECT_EQ(FindEntry(archive.get(), name255, &index, nullptr), zipresult::kOk);
    // 256 characters exceed the limit, so the lookup fails with kBadParameter before any search
    // and still resets index to -1.
    EXPECT_EQ(FindEntry(archive.get(), name255 + "n", &index, nullptr), zipresult::kBadParameter);
    EXPECT_EQ(index, -1);
    // Characters, not bytes, count: 255 two-byte characters are still accepted.
    std::string wide;
    for (int i = 0; i < 255; ++i) wide += "\xC3\xA9";
    // These are 510 bytes but only 255 characters, so the length check passes and the lookup ends
    // in kNotFound instead of kBadParameter.
    EXPECT_EQ(FindEntry(archive.get(), wide, &index, nullptr), zipresult::kNotFound);
}

TEST(ZipArchiveTest, EndRecordIsFoundBehindCommentsUpToTheScanLimit) {
    // The end record starts 22 + comment length bytes before the end; it is looked for over the
    // last 65535 bytes, in 1024-byte steps whose overlap catches a signature across a step.
    const struct {
        std::size_t commentLength;
        bool opens;
    } cases[] = {
        {0, true},     {1000, true},   {1003, true},   {1004, true}, {1005, true},
        {1006, true},  {1007, true},   {2029, true},   {2030, true}, {60 * 1024, true},
        {65513, true}, {65514, false}, {65535, false},
    };
    for (const auto& c : cases) {
        ZipFixture fixture;
        fixture.entries = {{"data/x.json", "{}", 8}};
        fixture.comment = std::string(c.commentLength, 'c');
        const std::string zip = BuildZip(fixture);
        bool ok = false;
        // When the end record is out of reach, the archive does not open at all, so extraction
        // fails and yields nothing.
        EXPECT_EQ(Extract(zip, "data/x.json", &ok), c.opens ? "{}" : "") << c.commentLength;
        EXPECT_EQ(ok, c.opens) << c.commentLength;
    }
}

TEST(ZipArchiveTest, SignatureInsideTheCommentAndDataInFrontDoNotConfuseTheReader) {
    ZipFixture fixture;
    fixture.entries = {{"a.txt", "alpha", 8}, {"b.txt", "beta", 0}};
    // A comment holding an end-record signature whose fields make no sense.
    fixture.comment = std::string("PK\x05\x06", 4) + std::string(30, '\xFF');
    // Entry offsets stay relative to the archive's own start, so the reader must work out how many
    // bytes sit in front and shift every offset by that amount.
    fixture.prefix = std::string(300, 'S');  // a stub in front; offsets count from the archive
    const std::string zip = BuildZip(fixture);
    bool ok = false;
    EXPECT_EQ(Extract(zip, "b.txt", &ok), "beta");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Extract(zip, "a.txt", &ok), "alpha");
    EXPECT_TRUE(ok);
}

TEST(ZipArchiveTest, DamagedOrUnsupportedEntriesFailTheExtraction) {
    const std::string text = SampleText(4000, 5);
    const struct {
        const char* what;
        ZipFixtureEntry entry;
        std::uint32_t readResult;
    } cases[] = {
        {"wrong CRC, deflated", {"e", text, 8, 0, true}, zipresult::kChecksum},
        {"wrong CRC, stored", {"e", text, 0, 0, true}, zipresult::kChecksum},
        {"stream shorter than recorded size",
         {"e", text, 8, 0, false, 10},
         zipresult::kInflateFailed},
        {"recorded size shorter than stream", {"e", text, 8, 0, false, -10}, zipresult::kChecksum},
        {"recorded size no deflate stream can reach",
         {"e", text, 8, 0, false, 400000000},
         zipresult::kBadArchive},
        {"compressed data cut", {"e", text, 8, 0, false, 0, 40}, zipresult::kInflateFailed},
        {"stored sizes disagree", {"e", text, 0, 0, false, 5}, zipresult::kBadArchive},
        {"encrypted", {"e", text, 0, 0x0001}, zipresult::kBadArchive},
        {"method 12", {"e", text, 12}, zipresult::kBadArchive},
    };
    for (const auto& c : cases) {
        ZipFixture fixture;
        fixture.entries = {c.entry, {"ok.txt", "fine", 8}};
        const std::string zip = BuildZip(fixture);
        // ok starts true so the check below shows the extraction actually reported failure.
        bool ok = true;
        EXPECT_EQ(Extract(zip, "e", &ok), "") << c.what;
        EXPECT_FALSE(ok) << c.what;

        ZipArchivePtr archive(OpenArchiveMemory(zip.data(), zip.size()));
        ASSERT_NE(archive, nullptr) << c.what;
        // Only 1000 bytes are requested per call; the buffer is larger so that no request can run
        // past it.
        std::vector<char> buffer(text.size() + 64);
        std::size_t produced = 0;
        std::uint32_t rc = zipresult::kMoreData;
        // Pieces are read until the first result other than kMoreData, which is the error the
        // damage causes.
        while (rc == zipresult::kMoreData) {
            rc = ReadEntry(archive.get(), 0, buffer.data(), 1000, &produced);
        }
        EXPECT_EQ(rc, c.readResult) << c.what;
        EXPECT_EQ(ZipLastError(), c.readResult) << c.what;
        // The archive stays usable for its sound entries.
        std::vector<std::uint8_t> fine;
        EXPECT_TRUE(ExtractFromArchive(archive.get(), "ok.txt", &fine)) << c.what;
    }
}

TEST(ZipArchiveTest, EmptyEntryGivesNoBufferAndFalse) {
    ZipFixture fixture;
    fixture.entries = {{"empty.dt", "", 0}, {"empty-deflated.dt", "", 8}};
    const std::string zip = BuildZip(fixture);
    for (const char* name : {"empty.dt", "empty-deflated.dt"}) {
        // out starts non-empty to show that a failed extraction clears it rather than leaving old
        // bytes in place.
        std::vector<std::uint8_t> out{1, 2, 3};
        EXPECT_FALSE(ExtractFromMemory(zip.data(), zip.size(), name, &out)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
    ZipArchivePtr archive(OpenArchiveMemory(zip.data(), zip.size()));
    char c = 0;
    // An empty entry has no bytes left to give, so the first read already reports kOk instead of
    // kMoreData.
    EXPECT_EQ(ReadEntry(archive.get(), 0, &c, 1), zipresult::kOk) << "already at its end";
}

TEST(ZipArchiveTest, TruncatedAndGarbageArchivesFailCleanly) {
    ZipFixture fixture;
    fixture.entries = {{"a.txt", SampleText(3000, 6), 8}, {"b.txt", "bee", 0}};
    const std::string zip = BuildZip(fixture);
    // Every prefix shorter than the full archive, from zero bytes up, must fail for both entries,
    // since each one lacks at least part of the end record.
    for (std::size_t length = 0; length < zip.size(); ++length) {
        // A copy of exactly `length` bytes, so that a read past the end is caught by the sanitizer.
        const std::vector<std::uint8_t> cut(zip.begin(),
                                            zip.begin() + static_cast<std::ptrdiff_t>(length));
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(ExtractFromMemory(cut.data(), cut.size(), "a.txt", &out)) << length;
        EXPECT_FALSE(ExtractFromMemory(cut.data(), cut.size(), "b.txt", &out)) << length;
    }
    for (unsigned seed = 0; seed < 20; ++seed) {
        // Sizes grow by 997 bytes per seed, from 100 up to 19043, so the end-record scan sees both
        // short inputs and inputs longer than one 1024-byte step.
        const std::string garbage = RandomBytes(100 + seed * 997, seed);
        EXPECT_EQ(OpenArchiveMemory(garbage.data(), garbage.size()), nullptr) << seed;
        EXPECT_EQ(ZipLastError(), zipresult::kBadArchive);
    }
    // A null pointer with a non-zero size is refused instead of being read.
    EXPECT_EQ(OpenArchiveMemory(nullptr, 10), nullptr);
}

// Seeded mutations of a valid archive: the reader must neither crash nor read out of bounds,
// and whatever it still extracts must be the original data.
TEST(ZipArchiveTest, MutatedArchivesNeverYieldWrongData) {
    ZipFixture fixture;
    fixture.entries = {{"a.txt", SampleText(2000, 7), 8},
                       {"b.txt", "stored text", 0},
                       {"c.bin", RandomBytes(300, 8), 8}};
    fixture.comment = "comment";
    const std::string zip = BuildZip(fixture);
    // A fixed seed makes every round reproducible; the value carries no other meaning.
    std::mt19937 rng(20240101);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes(zip.begin(), zip.end());
        // Each round changes one to three bytes to random values, and a byte may end up unchanged.
        const int changes = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < changes; ++i) {
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        }
        // About one round in eight also truncates the archive to a random shorter length, possibly
        // zero bytes.
        if (rng() % 8 == 0) bytes.resize(rng() % bytes.size());
        for (const ZipFixtureEntry& entry : fixture.entries) {
            std::vector<std::uint8_t> out;
            // Failing to extract is acceptable here; only a successful extraction is checked, and
            // it must return the original bytes unchanged.
            if (ExtractFromMemory(bytes.data(), bytes.size(), entry.name, &out)) {
                EXPECT_EQ(std::string(out.begin(), out.end()), entry.data)
                    << "round " << round << " entry " << entry.name;
            }
        }
    }
}

}  // namespace
