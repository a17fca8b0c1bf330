/*
 * Stores scores in a ScoreTable file inside a scratch folder and reads them back through Count and
 * Best. One test reopens the table to check ranking and stored fields; the other starts from a
 * file that is no database and later makes a write fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../prefs/PrefsTestSupport.h"
#include "platform/services/ScoreTable.h"

namespace platform {
namespace {

std::vector<std::int64_t> ScoresOf(const std::vector<ScoreRow>& rows) {
    std::vector<std::int64_t> scores;
    for (const ScoreRow& row : rows) scores.push_back(row.score);
    return scores;
}

// Best first, equal scores in the order they were made, at most the count asked for, and the
// scores are there again when the file is opened anew. A player name is data, never SQL.
TEST(ScoreTableTest, KeepsEveryScoreAndListsTheBestInOrder) {
    prefs_test::ScratchFolder folder;
    const auto file = ScoreTable::InDirectory(folder.Path());
    std::vector<std::int64_t> ids;
    {
        auto table = ScoreTable::Open(file);
        for (const std::int64_t score : {5, 40, 12, 40, 0, 7, 3, 99, 1, 2, 8, 6}) {
            // The time is offset by the score so that a row can be matched to its time: score 99
            // must carry 1767225600 + 99.
            ids.push_back(*table->Add(score, 1767225600 + score, "Ann'); DROP TABLE scores; --"));
        }
    }
    auto table = ScoreTable::Open(file);
    EXPECT_EQ(table->Count(), 12);
    const std::vector<ScoreRow> best = table->Best(10);
    EXPECT_EQ(ScoresOf(best), (std::vector<std::int64_t>{99, 40, 40, 12, 8, 7, 6, 5, 3, 2}));
    // The two 40s were added at positions 1 and 3, so their ids tell which came first.
    EXPECT_EQ(best[1].id, ids[1]) << "the earlier of two equal scores first";
    EXPECT_EQ(best[2].id, ids[3]);
    EXPECT_EQ(best[0].unixTime, 1767225600 + 99);
    EXPECT_EQ(best[0].player, "Ann'); DROP TABLE scores; --");
}

TEST(ScoreTableTest, ABrokenFileIsSetAsideAndARefusedScoreIsReported) {
    prefs_test::ScratchFolder folder;
    const auto file = ScoreTable::InDirectory(folder.Path());
    // The stream is a temporary, so it is flushed and closed before Open sees the file.
    std::ofstream(file) << "this is not a database, but it is the player's file";
    auto table = ScoreTable::Open(file);
    ASSERT_TRUE(table->Add(10, 1, "A"));
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        setAside = setAside || entry.path().filename().string().starts_with("leaderboard.sqlite3.corrupt-");
    }
    EXPECT_TRUE(setAside);
    table->SetFailWrites(true);
    // A stored 20 would rank above the 10, so the list below would show it.
    EXPECT_FALSE(table->Add(20, 2, "A"));
    EXPECT_EQ(ScoresOf(table->Best(10)), std::vector<std::int64_t>{10});
}

}  // namespace
}  // namespace platform
