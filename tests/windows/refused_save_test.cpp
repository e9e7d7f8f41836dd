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
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
    EXPECT_FALSE(scritturaClassificaAggiornata);
    EXPECT_NE(err.str().find("the previous table is kept"), std::string::npos) << err.str();
}

TEST_F(RefusedSave, ReplaceFileLeavesNoTemporaryAndSaysWhy) {
    writeBytes("target.txt", "old\r\n");
    std::filesystem::permissions("target.txt", std::filesystem::perms::owner_read);
    FileProblem problem;
    EXPECT_FALSE(replaceFile("target.txt", "new\n", &problem));
    EXPECT_FALSE(problem.message.empty());
    EXPECT_FALSE(problem.reason.empty());
    EXPECT_EQ(readBytes("target.txt"), "old\r\n");
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "target.txt") << "left behind";
}

}  // namespace
