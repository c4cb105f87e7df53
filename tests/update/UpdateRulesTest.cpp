/*
 * Checks fixed cases for four update rules: how UpdateType ranks a manifest version against the
 * lowest and running versions, how UpdateVersion::Parse turns text into four numeric fields, how a
 * locale name yields a region code that the valid and invalid region lists admit or refuse, and
 * how ReadUpdateManifest reads or rejects a manifest. Most checks are value-parameterised suites
 * whose rows carry a PrintTo, so a failure names its inputs rather than raw bytes. Every rejection
 * case also requires that a failed read leaves the output manifest untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "update/RegionFilter.h"
#include "update/UpdateManifest.h"
#include "update/UpdateVersion.h"

using namespace update;

namespace {

// One row of the UpdateType table. Per the rows below, expected is 0 for no update, 1 when the
// manifest is newer, and 2 when the running version is below the lowest one.
struct TypeCase {
    const char* manifest;
    const char* lowest;
    const char* running;
    int expected;
    friend void PrintTo(const TypeCase& c, std::ostream* os) {
        *os << c.manifest << " / lowest " << c.lowest << " / running " << c.running;
    }
};

class UpdateTypeTest : public ::testing::TestWithParam<TypeCase> {};

// The streamed inputs repeat PrintTo so that an EXPECT failure message also shows which row
// failed.
TEST_P(UpdateTypeTest, ComparesFieldByFieldAsNumbers) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(UpdateType(c.manifest, c.lowest, c.running), c.expected)
        << c.manifest << " / lowest " << c.lowest << " / running " << c.running;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, UpdateTypeTest,
    ::testing::Values(TypeCase{"1.2.3.4", "1.0.0.0", "1.2.3.4", 0},   // equal
                      TypeCase{"1.2.10.0", "1.0.0.0", "1.2.9.9", 1},  // not text order
                      TypeCase{"1.2.9.9", "1.0.0.0", "1.2.10.0", 0},
                      TypeCase{"2.1.0.0", "2.0.0.0", "1.9.0.0", 2},  // below the lowest
                      TypeCase{"2.1.0.0", "1.9.0.0", "1.9.0.0", 1},  // at the lowest
                      TypeCase{"1.0.0.2", "", "1.0.0.1", 1},         // no lowest: 0.0.0.0
                      TypeCase{"9.9.9.9", "9.0.0.0", "", 0},         // running version unknown
                      TypeCase{"1.3", "1.0.0.0", "1.2.9.9", 1},      // missing fields are 0
                      TypeCase{"1.2.x.5", "0", "1.2.0.0", 0},        // unreadable field ends it
                      TypeCase{"garbage", "garbage", "0.0.0.1", 0}));

// Spaces before a field's digits are skipped, a fifth field is dropped, and an overflowing field
// clamps to the int maximum rather than wrapping.
TEST(UpdateVersionTest, FieldsAfterAnUnreadableOneCountAsZero) {
    EXPECT_EQ(UpdateVersion::Parse("1.2.x.4").fields, (std::array<int, 4>{1, 2, 0, 0}));
    EXPECT_EQ(UpdateVersion::Parse(" 3. 4.5.6").fields, (std::array<int, 4>{3, 4, 5, 6}));
    EXPECT_EQ(UpdateVersion::Parse("1.2.3.4.5").fields, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(UpdateVersion::Parse("99999999999.1").fields[0], 2147483647);
}

// The part after the last '-' or '_' is taken, with any ".encoding" or "@modifier" tail removed. A
// name with no separator, such as "fr", is its own code.
TEST(RegionFilterTest, RegionCodeIsTheUpperCasedLastPartOfTheLocaleName) {
    EXPECT_EQ(RegionCodeFromLocaleName("en-US"), "US");
    EXPECT_EQ(RegionCodeFromLocaleName("zh-Hans-cn"), "CN");
    EXPECT_EQ(RegionCodeFromLocaleName("en_US.UTF-8"), "US");
    EXPECT_EQ(RegionCodeFromLocaleName("de_DE@euro"), "DE");
    EXPECT_EQ(RegionCodeFromLocaleName("fr"), "FR");
}

// valid and invalid are the manifest's region lists; admitted is the answer IsRegionAdmitted must
// give for region.
struct RegionCase {
    std::set<std::string> valid;
    std::set<std::string> invalid;
    const char* region;
    bool admitted;
    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.region; }
};

class RegionAdmissionTest : public ::testing::TestWithParam<RegionCase> {};

// Rows show: both lists empty admits; "ALL" in the valid list admits any region; a non-empty valid
// list admits only exact, case-sensitive matches; an empty valid list lets the invalid list refuse
// its codes.
TEST_P(RegionAdmissionTest, ValidListDecidesFirstThenInvalidList) {
    const RegionCase& c = GetParam();
    EXPECT_EQ(IsRegionAdmitted(c.valid, c.invalid, c.region), c.admitted) << c.region;
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RegionAdmissionTest,
    ::testing::Values(RegionCase{{}, {}, "US", true}, RegionCase{{"ALL"}, {}, "US", true},
                      RegionCase{{"CN"}, {}, "US", false}, RegionCase{{"CN", "US"}, {}, "US", true},
                      RegionCase{{"us"}, {}, "US", false},  // codes are case-sensitive
                      RegionCase{{}, {"US"}, "US", false}, RegionCase{{}, {"US"}, "DE", true},
                      // with a valid list, the invalid list is not consulted
                      RegionCase{{"ALL"}, {"US"}, "US", true}));

// Holds every element the reader knows. The non-ASCII description checks that UTF-8 text passes
// through unchanged, and Size "4096kb" checks that the leading number is taken.
const char* const kFullManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<UpdateInfo>
  <Header Version="1.2.10.0" LowestVersion="1.1.0.0" UpdateType="Force"/>
  <SetupPackURL URL="http://127.0.0.1/setup.run" Size="4096kb"/>
  <ValidRegion><Region>CN</Region><Region>US</Region></ValidRegion>
  <InvalidRegion><Region>DE</Region></InvalidRegion>
  <UpdateDescribeList>
    <Describe Value="修复了笔压问题"/>
    <Describe Value="Second line"/>
  </UpdateDescribeList>
  <EndHandle><Operate Cmd="run" Param1="a" Param2="b" Param3="c"/></EndHandle>
</UpdateInfo>)";

TEST(UpdateManifestTest, ReadsEveryElement) {
    UpdateManifest manifest;
    std::string error;
    ASSERT_TRUE(ReadUpdateManifest(kFullManifest, &manifest, &error)) << error;
    EXPECT_EQ(manifest.version, "1.2.10.0");
    EXPECT_EQ(manifest.lowestVersion, "1.1.0.0");
    EXPECT_EQ(manifest.updateType, "Force");
    EXPECT_EQ(manifest.packageUrl, "http://127.0.0.1/setup.run");
    EXPECT_EQ(manifest.packageSize, 4096);
    EXPECT_EQ(manifest.validRegions, (std::set<std::string>{"CN", "US"}));
    EXPECT_EQ(manifest.invalidRegions, (std::set<std::string>{"DE"}));
    EXPECT_EQ(manifest.descriptions, (std::vector<std::string>{"修复了笔压问题", "Second line"}));
    ASSERT_EQ(manifest.endOperations.size(), 1u);
    EXPECT_EQ(manifest.endOperations[0].command, "run");
    EXPECT_EQ(manifest.endOperations[0].param3, "c");
}

// Only Header, SetupPackURL and UpdateDescribeList are present here. A Size with no leading digits
// gives 0 rather than a failure, and absent region lists or operations leave empty containers.
TEST(UpdateManifestTest, OptionalElementsMayBeMissingAndSizeMayBeText) {
    UpdateManifest manifest;
    std::string error;
    ASSERT_TRUE(
        ReadUpdateManifest(R"(<r><Header Version="1.0.0.2"/><SetupPackURL URL="u" Size="big"/>
        <UpdateDescribeList/></r>)",
                           &manifest, &error))
        << error;
    EXPECT_EQ(manifest.packageSize, 0);
    EXPECT_TRUE(manifest.validRegions.empty());
    EXPECT_TRUE(manifest.invalidRegions.empty());
    EXPECT_TRUE(manifest.descriptions.empty());
    EXPECT_TRUE(manifest.endOperations.empty());
}

// error null means any non-empty message passes; otherwise the message must match exactly.
struct RejectCase {
    const char* name;
    const char* body;
    const char* error;  // null: any reason
    friend void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }
};

class UpdateManifestRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(UpdateManifestRejectTest, IsRejected) {
    const RejectCase& c = GetParam();
    UpdateManifest manifest;
    // A sentinel value shows whether a failing read wrote into the output anyway.
    manifest.version = "untouched";
    std::string error;
    EXPECT_FALSE(ReadUpdateManifest(c.body, &manifest, &error));
    if (c.error != nullptr) {
        EXPECT_EQ(error, c.error);
    } else {
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(manifest.version, "untouched") << "a rejected manifest leaves the output alone";
}

// Exact messages are pinned only for empty or blank input, a document with no root element, and a
// second root. The other rows show that Header, SetupPackURL and UpdateDescribeList are required
// in that order with exact-case names, and that input must be well formed and complete. The name
// lambda makes each row's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Manifests, UpdateManifestRejectTest,
    ::testing::Values(
        RejectCase{"Empty", "", "Empty document"}, RejectCase{"Blank", " \r\n\t", "Empty document"},
        RejectCase{"DeclarationOnly", R"(<?xml version="1.0"?>)", "No root element"},
        RejectCase{"CommentOnly", "<!-- nothing -->", "No root element"},
        RejectCase{"TwoRoots", R"(<a><Header/><SetupPackURL/><UpdateDescribeList/></a><b/>)",
                   "Root element has sibling"},
        RejectCase{"NoHeader", R"(<a><SetupPackURL/><UpdateDescribeList/></a>)", nullptr},
        RejectCase{"NoPackage", R"(<a><Header/><UpdateDescribeList/></a>)", nullptr},
        RejectCase{"NoDescriptions", R"(<a><Header Version="9.0.0.0"/><SetupPackURL/></a>)",
                   nullptr},
        RejectCase{"DescriptionsBeforePackage",
                   R"(<a><Header/><UpdateDescribeList/><SetupPackURL/></a>)", nullptr},
        RejectCase{"NamesAreCaseSensitive",
                   R"(<a><header/><SetupPackURL/><UpdateDescribeList/></a>)", nullptr},
        RejectCase{"NotWellFormed", R"(<a><Header><SetupPackURL/></a>)", nullptr},
        RejectCase{"CutShort", R"(<a><Header/><SetupPackURL/><UpdateDescribeList>)", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
