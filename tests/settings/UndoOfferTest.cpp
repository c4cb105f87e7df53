// The offer to undo a replacement of the settings: when it shows, how long, what an undo
// brings back, and that an undo loses nothing either.
#include "settings/ZUndoOffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "DocumentTestSupport.h"

namespace {

// Keeps, in arrival order, the payload of each ZUndoOffer::kChangedMessage it receives: true when
// the offer is shown, false when it goes. Other messages are ignored, so {true, false} means one
// offer shown and then withdrawn.
struct OfferRecorder : ICmdMsgHandler {
    std::vector<bool> shown;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        if (name == ZUndoOffer::kChangedMessage) shown.push_back(payload.asBool());
    }
};

class UndoOfferTest : public ::testing::Test, public DocumentTestBase {
protected:
    // Every test starts from a user file whose VT1060 mouse speed is 13, with one profile. The
    // offer is built only after the load succeeds, on the loaded document and the test loop.
    void SetUp() override {
        PutUserFile(R"({"VT1060": {"MouseSpeed": 13, "Apps": [{"AppPath": "/usr/bin/inkpad"}]}})");
        doc = Make();
        ASSERT_TRUE(doc->LoadSettingsDocument());
        offer = std::make_unique<ZUndoOffer>(*doc, loop);
    }
    int Speed() const { return doc->Document()["VT1060"]["MouseSpeed"].asInt(); }
    // Writes a one-member document with the given speed to a file named after it and imports it;
    // for example, Import(5) writes and imports speed5.ek. Its ASSERTs end only this helper, not
    // the calling test.
    void Import(int speed) {
        const std::string path = dir / ("speed" + std::to_string(speed) + ".ek");
        ASSERT_TRUE(WriteWholeFile(path, R"({"VT1060": {"MouseSpeed": )" +
                                             std::to_string(speed) + "}}"));
        ASSERT_TRUE(doc->ImportSettingsDocument(path)) << doc->LastFailureText();
    }

    std::unique_ptr<ZSettingsDocument> doc;
    std::unique_ptr<ZUndoOffer> offer;
    OfferRecorder recorder;
};

TEST_F(UndoOfferTest, AReplacementIsOfferedForTenSecondsAndUndoneWithNothingLost) {
    EXPECT_FALSE(offer->Offered());
    doc->ResetSettingsDocument();
    // The offer follows the reset only once the loop has run its pending work.
    loop.RunPending();
    ASSERT_TRUE(offer->Offered());
    EXPECT_EQ(recorder.shown, std::vector<bool>{true});
    // One millisecond before the period ends, the offer still stands.
    loop.Advance(ZUndoOffer::kOfferMs - 1);
    EXPECT_TRUE(offer->Offered());

    ASSERT_TRUE(offer->Undo());
    loop.RunPending();
    EXPECT_EQ(Speed(), 13) << "the settings before the reset";
    EXPECT_EQ(ParseOrNull(UserFileText())["VT1060"]["MouseSpeed"].asInt(), 13);
    EXPECT_FALSE(offer->Offered()) << "the undo itself is not offered for undoing";
    EXPECT_EQ(recorder.shown, (std::vector<bool>{true, false}));
    const std::vector<std::string> posted = Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "DevConfigChanged"), posted.end())
        << "the pages read the document again";
    // The factory settings the undo replaced are themselves one more backup.
    bool factoryKept = false;
    // Looks through every backup for a byte-for-byte copy of the factory text that the reset wrote
    // and the undo then replaced.
    for (const SettingsBackups::Entry& entry : doc->ListBackups()) {
        std::string text;
        ReadWholeFile(entry.path, &text);
        factoryKept = factoryKept || text == factory;
    }
    EXPECT_TRUE(factoryKept);
    EXPECT_FALSE(offer->Undo()) << "nothing offered any more";
}

// Import 5 at 0 s and import 7 at 6 s. The second import restarts the period, so at 12 s the offer
// stands with the bar shown only once. At 16 s, ten seconds after the restart, it has gone and an
// undo fails.
TEST_F(UndoOfferTest, TheOfferEndsAfterTenSecondsAndALaterReplacementOffersItsOwnCopy) {
    Import(5);
    loop.RunPending();
    loop.Advance(6000);
    Import(7);  // the offer now brings back 5, for ten more seconds
    loop.RunPending();
    loop.Advance(6000);
    ASSERT_TRUE(offer->Offered());
    EXPECT_EQ(recorder.shown, std::vector<bool>{true}) << "one bar, still showing";
    loop.Advance(4000);
    EXPECT_FALSE(offer->Offered());
    EXPECT_EQ(recorder.shown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(offer->Undo());
    EXPECT_EQ(Speed(), 7);

    Import(9);
    loop.RunPending();
    // A replacement after the offer ended is offered again, and undoing it brings back 7, the
    // value just before 9 was imported.
    ASSERT_TRUE(offer->Undo());
    EXPECT_EQ(Speed(), 7);
}

TEST_F(UndoOfferTest, EveryReplacingOperationIsOffered) {
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"removing a profile", [&] { return doc->RemoveProfile("VT1060", "/usr/bin/inkpad") >= 0; }},
        {"a page's defaults", [&] { return doc->KeepBackupBeforeReplace(); }},
        {"restore", [&] { return doc->RestoreBackup(doc->ListBackups().back().path); }},
    };
    // Each operation starts with the previous offer dismissed, its messages run and now moved on
    // by one, so the check sees only the offer that this operation made.
    for (const auto& [what, run] : operations) {
        SCOPED_TRACE(what);
        offer->Dismiss();
        loop.RunPending();
        now += 1;
        ASSERT_TRUE(run());
        loop.RunPending();
        EXPECT_TRUE(offer->Offered());
    }
    // An ordinary save offers nothing.
    offer->Dismiss();
    // A record write edits the document in place instead of replacing it, so nothing is offered.
    PenRecord pen;
    ASSERT_TRUE(doc->ReadPenRecord("VT1060", -1, &pen));
    pen.mouseSpeed = 20;
    ASSERT_TRUE(doc->WritePenRecord("VT1060", -1, pen));
    loop.RunPending();
    EXPECT_FALSE(offer->Offered());
}

TEST_F(UndoOfferTest, AnUndoThatCannotBeWrittenIsReportedAndChangesNothing) {
    doc->ResetSettingsDocument();
    loop.RunPending();
    // Drains the reset's messages so that the check below sees only what the undo posts.
    Posted();
    // The copy to bring back went missing (removed by hand).
    for (const SettingsBackups::Entry& entry : doc->ListBackups()) {
        std::remove(entry.path.c_str());
    }
    // With no copy left, the undo fails, withdraws the offer and leaves the factory file as the
    // reset wrote it.
    EXPECT_FALSE(offer->Undo());
    EXPECT_FALSE(offer->Offered());
    EXPECT_EQ(UserFileText(), factory);
    const std::vector<std::string> posted = Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "ConfigSaveFailed"), posted.end());
}

}  // namespace
