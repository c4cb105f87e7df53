// What an import takes as the user's settings: a settings document, and nothing else. A file
// that is refused changes neither the document, nor the user file, nor the backups.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentTestSupport.h"
#include "settings/CompactJson.h"
#include "settings/SettingsDocumentCheck.h"

namespace {

// Returns the factory document's text as read from TABLET_FACTORY_SETTINGS; the read's result is
// not checked, so a failed read yields whatever ReadWholeFile left in the string.
std::string ShippedText() {
    std::string bytes;
    ReadWholeFile(TABLET_FACTORY_SETTINGS, &bytes);
    return bytes;
}

// Each test of this fixture starts from the shipped text in factory and from the set layouts,
// which is filled with the shipped document's top-level member names, so the tablets the layout
// knows are exactly the shipped models.
class SettingsImportTest : public ::testing::Test, public DocumentTestBase {
protected:
    SettingsImportTest() {
        factory = ShippedText();
        const Json::Value shipped = ParseOrNull(factory);
        for (const std::string& model : shipped.getMemberNames()) {
            layouts.insert(model);
        }
    }

    // The user's document: the shipped one plus a tablet the layout no longer knows, whose
    // section only this document holds.
    std::unique_ptr<ZSettingsDocument> Loaded() {
        // VELTRA_OLD100 is added on top of the shipped sections; it is not among the shipped
        // names, so this user document is the only place that section exists, and the case of a
        // tablet only the current document knows depends on that.
        Json::Value user = ParseOrNull(factory);
        user["VELTRA_OLD100"]["MouseSpeed"] = 3;
        PutUserFile(Compact(user));
        auto doc = Make();
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(doc->LoadSettingsDocument());
        return doc;
    }
};

// One offered file: a label for the trace, the exact bytes written to offered.ek, and the expected
// outcome.
struct ImportCase {
    std::string what;
    std::string text;
    const char* refusal;  // null: accepted; else a part of the reason
};

// Builds the cases from the shipped document at run time, so there is one acceptance case per
// shipped model and the truncated case always cuts the current shipped text.
std::vector<ImportCase> Cases() {
    std::vector<ImportCase> cases;
    const Json::Value shipped = ParseOrNull(ShippedText());
    cases.push_back({"every shipped model at once", ShippedText(), nullptr});
    for (const std::string& model : shipped.getMemberNames()) {
        Json::Value one(Json::objectValue);
        one[model] = shipped[model];
        cases.push_back({"the exported settings of " + model, Compact(one), nullptr});
    }
    // Accepted although it differs from what the program writes: 1 and 0 where switches are
    // expected, a Count beside the keys, group counts, a Version text, empty lists and a null.
    cases.push_back({"an older document: switches as numbers, group counts, unknown members",
                     R"({"VELTRA_T860W": {"EnableHKey": 1, "EnableMKey": 0, "AbsoluteMode": 0,
                        "MouseSpeed": 12, "ScreenMapAreaRight": 1, "Version": "1.2",
                        "HKeys": {"key0": {"EKFunc": 1, "KeyValue": 65}, "Count": 8},
                        "MKeys": {"MKey0": {"MKeyType": 4, "CurGroupIndex": 0, "Number": 0,
                          "FuncGroupCount": 2, "group0": {"key0": {"EKFunc": 2}}}},
                        "CalibrateParam": [], "Apps": [], "WinInk": null}})",
                     nullptr});
    // A section of a device this computer does not know is accepted as long as a known device's
    // section stands beside it.
    cases.push_back({"a known tablet beside one of another computer",
                     R"({"VELTRA_P16": {"MouseSpeed": 7}, "OTHER_X1": {"MouseSpeed": 2}})",
                     nullptr});
    cases.push_back({"a tablet only the current document knows",
                     R"({"VELTRA_OLD100": {"MouseSpeed": 4}})", nullptr});
    // From here on the files are refused, and refusal is a fragment that must occur in the failure
    // text, not the whole text.
    cases.push_back({"an empty object", "{}", "no device section"});
    cases.push_back({"a foreign object", R"({"hello": "world"})", "\"hello\" is not a device"});
    cases.push_back({"objects of no known device", R"({"hello": {"world": 1}})",
                     "no section of a known device"});
    cases.push_back({"an array", R"([{"VELTRA_T860W": {}}])", "no object"});
    cases.push_back({"a number", "42", "no object"});
    cases.push_back({"a section that is no object", R"({"VELTRA_T860W": 5})",
                     "\"VELTRA_T860W\" is not a device section"});
    cases.push_back({"a text for a number", R"({"VELTRA_T860W": {"MouseSpeed": "fast"}})",
                     "VELTRA_T860W: MouseSpeed is not a number"});
    cases.push_back({"a text for a switch", R"({"VELTRA_T860W": {"EnableHKey": "yes"}})",
                     "EnableHKey is not a switch"});
    cases.push_back({"a list for a key list", R"({"VELTRA_T860W": {"HKeys": [1, 2]}})",
                     "HKeys is not an object"});
    cases.push_back({"a number for a key", R"({"VELTRA_T860W": {"PenKeys": {"key1": 7}}})",
                     "PenKeys.key1 is not a key function"});
    cases.push_back({"an object for the profiles", R"({"VELTRA_T860W": {"Apps": {"a": 1}}})",
                     "Apps is not a list"});
    cases.push_back({"a profile path that is no text",
                     R"({"VELTRA_T860W": {"Apps": [{"AppPath": 3}]}})",
                     "Apps[0].AppPath is not a text"});
    cases.push_back({"a wrong type inside a profile",
                     R"({"VELTRA_T860W": {"Apps": [{"AppPath": "/x", "SKeys": "none"}]}})",
                     "Apps[0].SKeys is not an object"});
    cases.push_back({"a calibration of texts",
                     R"({"VELTRA_T860W": {"CalibrateParam": ["a", 1]}})",
                     "CalibrateParam is not a list of numbers"});
    cases.push_back({"a wheel group that is no list",
                     R"({"VELTRA_T860W": {"MKeys": {"MKey0": {"group0": 5}}}})",
                     "MKeys.MKey0.group0 is not a key list"});
    // The unknown device's section is still type-checked, so its wrong RotateAngle refuses the
    // whole file even though the known section is valid.
    cases.push_back({"a wrong type in a section of another computer",
                     R"({"VELTRA_P16": {}, "OTHER_X1": {"RotateAngle": []}})",
                     "OTHER_X1: RotateAngle is not a number"});
    const std::string whole = ShippedText();
    // Half of the shipped bytes, cut in the middle of the document, so the text does not parse as
    // JSON.
    cases.push_back({"a truncated export", whole.substr(0, whole.size() / 2),
                     "no complete JSON"});
    cases.push_back({"an empty file", "", "no complete JSON"});
    return cases;
}

// Each case starts from a freshly loaded document and records the user file, the compact document
// and the backup count, so a refusal can be shown to leave all three as they were.
TEST_F(SettingsImportTest, OnlyASettingsDocumentIsImported) {
    for (const ImportCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto doc = Loaded();
        const std::string userBefore = UserFileText();
        const std::string docBefore = Compact(doc->Document());
        const std::size_t backupsBefore = doc->ListBackups().size();
        // Read once before the import so that the later calls see only the notifications the
        // import posts.
        Posted();
        // Any profile other than -1, so the check after the import shows that the switch to the
        // default profile happens on acceptance and on refusal alike.
        device.index = 1;
        ASSERT_TRUE(WriteWholeFile(dir / "offered.ek", c.text));

        const bool imported = doc->ImportSettingsDocument(dir / "offered.ek");
        EXPECT_EQ(device.index, -1) << "the default profile either way";
        if (c.refusal == nullptr) {
            ASSERT_TRUE(imported) << doc->LastFailureText();
            const Json::Value offered = ParseOrNull(c.text);
            // An accepted file becomes the document exactly as offered, and the user file then
            // holds its compact writing; exactly these two notifications follow, in this order.
            EXPECT_EQ(doc->Document(), offered);
            EXPECT_EQ(UserFileText(), WriteCompactJson(offered));
            EXPECT_EQ(Posted(), (std::vector<std::string>{"UIConfigChanged", "SettingsReplaced"}));
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::NotADocument);
        const std::string& reason = doc->LastFailureText();
        // rfind with position 0 is a prefix test: it returns 0 only if the text starts with the
        // phrase.
        EXPECT_EQ(reason.rfind("not a settings document: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
        // The reason must fit on one line.
        EXPECT_EQ(reason.find('\n'), std::string::npos);
        EXPECT_EQ(Compact(doc->Document()), docBefore);
        EXPECT_EQ(UserFileText(), userBefore);
        EXPECT_EQ(doc->ListBackups().size(), backupsBefore) << "nothing replaced, nothing kept";
        EXPECT_TRUE(Posted().empty());
    }
}

// A missing path is reported as NoFile with the path in the text, and a folder as Unreadable; in
// both cases the user file keeps its bytes.
TEST_F(SettingsImportTest, AFileThatCannotBeReadIsNamedAsSuch) {
    auto doc = Loaded();
    const std::string before = UserFileText();
    EXPECT_FALSE(doc->ImportSettingsDocument(dir / "missing.ek"));
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::NoFile);
    EXPECT_EQ(doc->LastFailureText(), "no such file: " + (dir / "missing.ek"));
    CreateFolders(dir / "folder.ek");
    EXPECT_FALSE(doc->ImportSettingsDocument(dir / "folder.ek"));
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::Unreadable);
    EXPECT_EQ(UserFileText(), before);
}

// The rule on its own, for what an import hands it: the device types decide nothing about
// the members' types, and an unknown member of any type is left to the reader.
TEST(SettingsDocumentCheck, UnknownMembersAreLeftAndKnownOnesChecked) {
    // Only the device type K counts as known.
    const auto known = [](const std::string& type) { return type == "K"; };
    // An unknown member passes whatever it holds, here a list with an object inside it.
    EXPECT_EQ(SettingsDocumentProblem(ParseOrNull(R"({"K": {"Future": [1, {"x": "y"}]}})"),
                                      known),
              "");
    // keyA does not have the key<n> form, so its value 1 is not checked as a key function.
    EXPECT_EQ(SettingsDocumentProblem(ParseOrNull(R"({"K": {"HKeys": {"keyA": 1}}})"), known),
              "")
        << "only key<n> names are key functions";
    EXPECT_EQ(SettingsDocumentProblem(ParseOrNull(R"({"K": {"MouseSpeed": true}})"), known),
              "K: MouseSpeed is not a number");
    // With no predicate no device counts as known, so even an empty K section is refused.
    EXPECT_EQ(SettingsDocumentProblem(ParseOrNull(R"({"K": {}})"), nullptr),
              "the file holds no section of a known device");
}

}  // namespace
