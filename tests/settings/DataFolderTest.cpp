/*
 * Checks the order in which ComputeDataFolder picks a base folder. It tries roaming data first,
 * with surrounding blanks trimmed, then documents, then the program folder, and appends the given
 * name and "data" to whichever it picks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/IKnownFolders.h"
#include "settings/DataFolder.h"
#include "support/TempDir.h"

namespace {

// Only roaming, documents and program vary between cases; the executable path follows the program
// folder, while Temp and the shared folders stay fixed.
struct FakeFolders : platform::IKnownFolders {
    std::string roaming, documents, program;
    std::string RoamingAppData() const override { return roaming; }
    std::string Documents() const override { return documents; }
    std::string Temp() const override { return "/tmp"; }
    std::string ProgramFolder() const override { return program; }
    std::string ExecutablePath() const override { return program + "/TabletSettings"; }
    std::vector<std::string> SharedDataFolders() const override { return {}; }
};

TEST(DataFolderTest, FirstExistingFolderWins) {
    TempDir dir;
    FakeFolders folders;
    folders.program = dir / "prog";
    const std::string missing = dir / "missing";

    struct Case {
        std::string roaming, documents, expected;
    };
    // An empty entry counts the same as a missing one: the third and fourth rows both end in the
    // program folder.
    const Case cases[] = {
        {"  " + dir.Path() + " ", dir / "missing", dir / "Veltra/data"},  // blanks trimmed
        {missing, dir.Path(), dir / "Veltra/data"},
        {missing, missing, dir / "prog/Veltra/data"},
        {"", "", dir / "prog/Veltra/data"},
    };
    for (const Case& c : cases) {
        folders.roaming = c.roaming;
        folders.documents = c.documents;
        EXPECT_EQ(ComputeDataFolder(folders, "Veltra"), c.expected)
            << c.roaming << " | " << c.documents;
    }
}

}  // namespace
