// A save Windows refuses: a read-only table cannot be replaced. The old table
// stays byte for byte, no temporary file is left, the player is told why on
// standard error and the request is cleared so the game goes on.
#include <iostream>

#include "platform/fileops.h"
#include "tests/leaderboard/fixture.h"
#include "leaderboard/topscores.h"

namespace {

using RefusedSave = InTempDir;

TEST_F(RefusedSave, AReadOnlyTableIsKept) {
    const std::string old = "900 Ann         \r\n800 Bob         \r\n";
    writeBytes(CLASSIFICA_FILE, old);
    std::filesystem::permissions(CLASSIFICA_FILE, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
    setNewTable(padded({{1500, "Eve         "}, {900, "Ann         "}, {800, "Bob         "}}));
    m = -1;
    scritturaClassificaAggiornata = true;

    std::ostringstream err;
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    salvaClassifica("Eve         ");
    std::cerr.rdbuf(oldErr);

    EXPECT_EQ(readBytes(CLASSIFICA_FILE), old);
    EXPECT_FALSE(exists(CLASSIFICA_TMP));
    EXPECT_FALSE(scritturaClassificaAggiornata);
    EXPECT_NE(err.str().find("the previous table is kept"), std::string::npos) << err.str();
}

TEST_F(RefusedSave, ReplaceFileLeavesNoTemporaryAndSaysWhy) {
    writeBytes("target.txt", "old\r\n");
    std::filesystem::permissions("target.txt", std::filesystem::perms::owner_read);
    std::string error;
    EXPECT_FALSE(replaceFile("target.txt", "target.tmp", "new\n", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readBytes("target.txt"), "old\r\n");
    EXPECT_FALSE(exists("target.tmp"));
}

}  // namespace
