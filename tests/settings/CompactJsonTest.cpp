/*
 * Checks WriteCompactJson against jsoncpp's FastWriter byte for byte. It first compares them on
 * the shipped factory settings, a fixture file and a large generated document. It then covers
 * every kind of scalar and container, including extreme numbers, non-finite doubles, control
 * characters, invalid UTF-8 and embedded NULs. The same values are also placed under unusual keys
 * and inside arrays. Finally it checks the settings file saved after each kind of document change:
 * the whole file has to equal what FastWriter makes of the document in memory.
 */
#include <gtest/gtest.h>

#include <json/writer.h>

#include <limits>

#include "DocumentTestSupport.h"
#include "settings/CompactJson.h"

namespace {

// The reference text; FastWriter ends its output with a newline.
std::string OldWriter(const Json::Value& v) {
    return Json::FastWriter().write(v);
}

Json::Value ParseFile(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, &bytes)) << path;
    Json::Value v;
    EXPECT_TRUE(ParseJsonText(bytes, &v)) << path;
    return v;
}

TEST(CompactJson, ByteEqualToTheOldWriterOnTheShippedAndTestDocuments) {
    // Both paths come from macros defined outside this file; each document must parse as an object
    // before the writers are compared.
    const std::string paths[] = {TABLET_FACTORY_SETTINGS,
                                 std::string(TABLET_FIXTURES_DIR) + "/EKeySetting.dt"};
    for (const std::string& path : paths) {
        const Json::Value doc = ParseFile(path);
        ASSERT_TRUE(doc.isObject()) << path;
        EXPECT_EQ(WriteCompactJson(doc), OldWriter(doc)) << path;
    }
    const Json::Value large = LargeDocument(6, 50);
    EXPECT_EQ(WriteCompactJson(large), OldWriter(large));
}

TEST(CompactJson, ByteEqualOnEveryKindOfValue) {
    // Assigning index 2 grows the array, leaving elements 0 and 1 null.
    Json::Value holes(Json::arrayValue);
    holes[2] = 5;  // elements 0 and 1 were never set
    Json::Value trailing(Json::arrayValue);
    // resize adds null elements, and only the first is then set, so the array ends with two nulls.
    trailing.resize(3);
    trailing[0] = "x";
    const Json::Value cases[] = {
        Json::Value(),
        Json::Value(true),
        Json::Value(Json::objectValue),
        Json::Value(Json::arrayValue),
        Json::Value(std::numeric_limits<Json::Int64>::min()),
        Json::Value(std::numeric_limits<Json::UInt64>::max()),
        Json::Value(-0.0),
        Json::Value(0.1),
        Json::Value(1e300),
        Json::Value(3.0),
        Json::Value(std::numeric_limits<double>::infinity()),
        Json::Value(std::numeric_limits<double>::quiet_NaN()),
        Json::Value("plain /path/with spaces"),
        Json::Value("quote \" backslash \\ tab \t newline \n bell \x07 del \x7f"),
        Json::Value("中文 Ünïcode 😀"),
        Json::Value("broken \xff\xfe utf-8 \xe4\xb8"),
        Json::Value(std::string("nul\0inside", 10)),
        holes,
        trailing,
    };
    for (const Json::Value& v : cases) {
        EXPECT_EQ(WriteCompactJson(v), OldWriter(v)) << OldWriter(v);
        Json::Value wrapped;
        // Each value is also written under a key with a multi-byte sequence and under a key with
        // an embedded NUL. It appears twice in an array too, which checks key escaping and
        // separators.
        wrapped["k\xe2\x80\xa8" + std::string("ey")] = v;
        wrapped[std::string("a\0b", 3)] = v;
        wrapped["list"].append(v);
        wrapped["list"].append(v);
        EXPECT_EQ(WriteCompactJson(wrapped), OldWriter(wrapped)) << OldWriter(wrapped);
    }
}

}  // namespace

namespace {

// The saved file after every kind of change is exactly what the old writer makes of the
// document in memory: no section keeps a stale text.
class SavedTextTest : public ::testing::Test, public DocumentTestBase {};

// Each step changes the document through its own API and then compares the saved file with
// FastWriter's text for the whole document.
TEST_F(SavedTextTest, EveryChangeIsSavedAsTheOldWriterWritesTheWholeDocument) {
    device.type = "VT640W";
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    const auto check = [&](const char* step) {
        EXPECT_EQ(UserFileText(), OldWriter(doc->Document())) << step;
    };
    PenRecord pen;
    ASSERT_TRUE(doc->ReadCurrentPenRecord(&pen));
    pen.ctr0X = 77;
    ASSERT_TRUE(doc->WriteCurrentPenRecord(pen));
    check("pen");
    pen.mouseSpeed = 3;
    ASSERT_TRUE(doc->WriteCurrentPenRecord(pen));
    check("pen again");
    ExpressKeyRecord keys;
    ASSERT_TRUE(doc->ReadExpressKeyRecord("VT1060", -1, &keys));
    keys.flags ^= ekflag::kHKey;
    ASSERT_TRUE(doc->WriteExpressKeyRecord("VT1060", -1, keys));
    check("another section");
    MappingRecord mapping;
    ASSERT_TRUE(doc->ReadCurrentMappingRecord(&mapping));
    mapping.screenLeft = 0.125;
    ASSERT_TRUE(doc->WriteCurrentMappingRecord(mapping));
    check("mapping");
    ASSERT_GE(doc->AddCurrentProfile("/usr/bin/gimp"), 0);
    check("profile added");
    // SetMKeyGroup changes memory only, so an explicit save follows before the check.
    doc->SetMKeyGroup("VT640W", -1, 0, 3);  // in memory only
    ASSERT_TRUE(doc->SaveSettingsDocument());
    check("multi-function group");
    ASSERT_TRUE(doc->RemoveCurrentProfile("/usr/bin/gimp"));
    check("profile removed");
    ASSERT_TRUE(doc->WriteCurrentCalibration({1, 2, 3}));
    check("calibration");
    // The result of EnsureDeviceDefaults is ignored through "|| true"; the save afterwards writes
    // whatever it changed.
    ASSERT_TRUE(doc->EnsureDeviceDefaults("VD1602") || true);
    ASSERT_TRUE(doc->SaveSettingsDocument());
    check("defaults");

    // A document replaced from outside: nothing of the old texts survives.
    Json::Value imported = doc->Document();
    imported["VT640W"]["MouseSpeed"] = 14;
    // A section that no local device uses has to survive the import and be written out as it came.
    imported["ZZ"]["Tail"] = "tail";  // a section of another computer's tablet
    const std::string path = dir / "import.ek";
    ASSERT_TRUE(WriteWholeFile(path, OldWriter(imported)));
    ASSERT_TRUE(doc->ImportSettingsDocument(path));
    check("import");
    EXPECT_EQ(ParseOrNull(UserFileText())["VT640W"]["MouseSpeed"].asInt(), 14);
    // Reloading takes the file as it stands, so the next save writes exactly its compact form,
    // with a trailing newline.
    PutUserFile(R"({"VT640W": {"MouseSpeed": 9}})");
    ASSERT_TRUE(doc->ReloadSettingsDocument());
    ASSERT_TRUE(doc->SaveSettingsDocument());
    check("reload");
    EXPECT_EQ(UserFileText(), "{\"VT640W\":{\"MouseSpeed\":9}}\n");
}

}  // namespace
