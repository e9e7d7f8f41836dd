// Two copies' tables made one, as a store without the lock does: every
// record of either kept by the table's rules, and a second merge a no-op.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leaderboard/ranking.h"

namespace {

// One row written by hand: a literal here needs only a score and a name, and `table` turns it into
// a `TopRow`.
struct R {
    int score;
    const char* name;
};

TopTable table(const std::vector<R>& rows) {
    TopTable t;
    // Rows past the given ones stay as `TopTable` makes them, so a short list stands for a table
    // not yet full. A list longer than `TOP_ROWS` would write past its end.
    for (std::size_t i = 0; i < rows.size(); ++i) t[i] = TopRow{rows[i].score, rows[i].name};
    return t;
}

// Twenty rows, all better than `above`.
std::vector<R> fullTable(int above) {
    static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                  "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    std::vector<R> rows;
    // Scores fall by 100 a row and end 100 above `above`: with twenty rows, `fullTable(1000)` runs
    // from 3000 for "a" down to 1100 for "t", so a record of 10 finds no place.
    for (int i = 0; i < TOP_ROWS; ++i) rows.push_back({above + 100 * (TOP_ROWS - i), names[i]});
    return rows;
}

struct Case {
    const char* what;
    std::vector<R> stored, mine, merged;
};

TEST(MergeTables, EveryRecordOfEitherByTheTablesRules) {
    const std::vector<Case> cases = {
        {"each tab's new record", {{900, "Zed"}, {300, "Tab"}}, {{900, "Zed"}, {500, "Me"}},
         {{900, "Zed"}, {500, "Me"}, {300, "Tab"}}},
        {"a name's better row wins, once", {{700, "Ann"}, {100, "Bob"}}, {{400, "Bob"}, {200, "Ann"}},
         {{700, "Ann"}, {400, "Bob"}}},
        {"nothing new in mine", {{800, "Zed"}, {600, "Tab"}}, {{800, "Zed"}}, {{800, "Zed"}, {600, "Tab"}}},
        {"nothing stored", {}, {{50, "Me"}}, {{50, "Me"}}},
        {"tied rows of both keep the stored order", {{500, "Tab"}, {500, "Zed"}}, {{500, "Zed"}, {500, "Tab"}},
         {{500, "Tab"}, {500, "Zed"}}},
        {"a full table of better rows leaves mine out", fullTable(1000), {{10, "Me"}}, fullTable(1000)},
    };
    for (const Case& c : cases) {
        const TopTable merged = mergeTables(table(c.stored), table(c.mine));
        EXPECT_EQ(merged, table(c.merged)) << c.what;
        // Merging either source again must change nothing, so a store that repeats the merge
        // neither doubles a row nor reorders ties.
        EXPECT_EQ(mergeTables(merged, table(c.mine)), merged) << c.what << ", merged again";
        EXPECT_EQ(mergeTables(merged, table(c.stored)), merged) << c.what << ", the stored table merged again";
    }
}

TEST(MergeTables, ARecordPushesTheWorstOutOfAFullTable) {
    std::vector<R> stored = fullTable(0);
    const TopTable merged = mergeTables(table(stored), table({{5000, "Me"}}));
    EXPECT_EQ(merged[0], (TopRow{5000, "Me"}));
    // `fullTable(0)` ends with 200 for "s" and 100 for "t". The new 5000 moves each row down one,
    // so "s" becomes the last row and "t" drops out.
    EXPECT_EQ(merged[TOP_ROWS - 1], (TopRow{stored[TOP_ROWS - 2].score, stored[TOP_ROWS - 2].name}));
}

}  // namespace
