#include <gtest/gtest.h>

#include <json/writer.h>

#include <limits>

#include "DocumentTestSupport.h"
#include "settings/CompactJson.h"

namespace {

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
    Json::Value holes(Json::arrayValue);
    holes[2] = 5;  // elements 0 and 1 were never set
    Json::Value trailing(Json::arrayValue);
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
        wrapped["k\xe2\x80\xa8" + std::string("ey")] = v;
        wrapped[std::string("a\0b", 3)] = v;
        wrapped["list"].append(v);
        wrapped["list"].append(v);
        EXPECT_EQ(WriteCompactJson(wrapped), OldWriter(wrapped)) << OldWriter(wrapped);
    }
}

}  // namespace
