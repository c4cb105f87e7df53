/*
 * Tests the JSON helpers: ParseJsonBytes choosing an encoding from byte order marks or the flag,
 * ReadJsonFile leaving a null value on every failure, and the layout StyledJson writes. Each
 * encoding case parses a one-member object whose "k" value must come back as the same UTF-8 text.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/SysUtils.h"
#include "settings/JsonFile.h"
#include "support/TempDir.h"

namespace {

// UTF-16LE bytes of ASCII-and-BMP text given as UTF-8.
std::string Utf16Le(const std::string& utf8) {
    // Each char16_t goes out low byte first, so '{' (0x7B) becomes 0x7B then 0x00; BMP-only input
    // means every character is one unit.
    std::string bytes;
    for (char16_t c : Utf8ToUtf16(utf8)) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

TEST(JsonFileTest, EncodingsAndByteOrderMarks) {
    const std::string pen = "\xE7\xAC\x94";  // 笔
    struct Case {
        const char* what;
        std::string bytes;
        int encoding;
    };
    // A leading mark decides the encoding over the flag, and any flag other than kJsonUtf8 reads
    // unmarked bytes as UTF-16.
    const Case cases[] = {
        {"UTF-8", "{\"k\":\"" + pen + "\"}", kJsonUtf8},
        {"UTF-8 mark overrides the flag", "\xEF\xBB\xBF{\"k\":\"" + pen + "\"}", kJsonUtf16},
        {"UTF-16", Utf16Le("{\"k\":\"" + pen + "\"}"), kJsonUtf16},
        {"UTF-16 with its own mark", "\xFF\xFE" + Utf16Le("{\"k\":\"" + pen + "\"}"), kJsonUtf16},
        {"any other flag is UTF-16", Utf16Le("{\"k\":\"" + pen + "\"}"), 7},
    };
    for (const Case& c : cases) {
        Json::Value value;
        // ASSERT stops the loop at the first parse failure, and c.what names the failing case.
        ASSERT_TRUE(ParseJsonBytes(c.bytes, c.encoding, &value)) << c.what;
        EXPECT_EQ(value["k"].asString(), pen) << c.what;
    }
}

TEST(JsonFileTest, LocaleCodeSetTextIsConvertedToUtf8) {
    // The test environment runs in the C or a UTF-8 locale; ASCII reads the same in both.
    Json::Value value;
    ASSERT_TRUE(
        ParseJsonBytes(std::string("{\"LangType\":\"Japan\"}"), kJsonLocaleCodeSet, &value));
    EXPECT_EQ(value["LangType"].asString(), "Japan");
}

TEST(JsonFileTest, FailuresLeaveNull) {
    TempDir dir;
    // Starting from 5 rather than null shows that a failed read actively resets the value.
    Json::Value value(5);
    EXPECT_FALSE(ReadJsonFile(dir / "missing.json", &value));
    EXPECT_TRUE(value.isNull());

    // Empty input, a lone UTF-8 mark, a cut-off object, a missing colon and 3000 unclosed brackets
    // must all fail.
    for (const std::string& bytes :
         {std::string(), std::string("\xEF\xBB\xBF"), std::string("{\"a\":"),
          std::string("{\"a\" 1}"), std::string(3000, '[')}) {
        // Reset each time so every input proves the null on its own.
        value = Json::Value(5);
        ASSERT_TRUE(WriteWholeFile(dir / "bad.json", bytes));
        EXPECT_FALSE(ReadJsonFile(dir / "bad.json", &value)) << bytes.substr(0, 20);
        EXPECT_TRUE(value.isNull());
    }
}

TEST(JsonFileTest, StyledLayoutUsesThreeSpaces) {
    Json::Value value;
    value["Skin"] = 1;
    // Three-space indent, " : " between name and value, and a final newline.
    EXPECT_EQ(StyledJson(value), "{\n   \"Skin\" : 1\n}\n");
}

}  // namespace
