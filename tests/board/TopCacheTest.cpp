// The top lists held in memory: a new score forgets exactly the lists it can show in.
#include <gtest/gtest.h>

#include "board/TopCache.h"

namespace board {
namespace {

// Builds a list numbered from 1 with falling scores: with the prefix "old-", index 4 gives number
// 5, player "old-4", "Name 4" and score 996.
std::vector<BoardEntry> Lines(int count, const std::string& prefix = "player-") {
    std::vector<BoardEntry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(
            {static_cast<long long>(i + 1), prefix + std::to_string(i), "Name " + std::to_string(i), 1000 - i});
    }
    return entries;
}

TEST(TopCache, ANewScoreForgetsOnlyTheListsItCanShowIn) {
    struct Case {
        const char* what;
        std::string season;
        long long rank;
        std::string player;
        std::string name;
        bool monthTen, monthHundred, allTen, otherMonth, otherBoard;  // still held afterwards
    };
    // The rank counts within the given season. Whoever is ahead in a month is ahead on all time
    // too, so rank 50 drops the month's hundred but leaves the all-time ten, while rank 3 drops
    // both.
    const std::vector<Case> cases = {
        {"below every list", "2027-01", 500, "new", "New", true, true, true, true, true},
        {"into the hundred", "2027-01", 50, "new", "New", true, false, true, true, true},
        {"into the ten", "2027-01", 3, "new", "New", false, false, false, true, true},
        // Listed on all time for an old score, far down this month.
        {"an all-time player renamed", "2027-01", 500, "old-4", "Renamed", true, true, false, true, true},
        {"an all-time player, same name", "2027-01", 500, "old-4", "Name 4", true, true, true, true, true},
        {"in another month", "2026-12", 1, "new", "New", true, true, false, false, true},
    };
    // One instant serves every Keep and Find, so the 60 s lifetime cannot run out and a missing
    // list was dropped by ForgetChange.
    const auto now = TopCache::Clock::now();
    for (const auto& c : cases) {
        // A new cache for each case, or lists forgotten by one case would be missing in the next.
        TopCache cache(std::chrono::seconds(60));
        cache.Keep("classic", "2027-01", 10, Lines(10), now);
        cache.Keep("classic", "2027-01", 100, Lines(100), now);
        // The "old-" prefix puts "old-4" on this list alone, so the rename case can drop it while
        // both lists of 2027-01 stay.
        cache.Keep("classic", "all", 10, Lines(10, "old-"), now);
        cache.Keep("classic", "2026-12", 10, Lines(10), now);
        cache.Keep("other", "2027-01", 10, Lines(10), now);
        cache.ForgetChange("classic", c.season, c.rank, c.player, c.name);
        EXPECT_EQ(cache.Find("classic", "2027-01", 10, now).has_value(), c.monthTen) << c.what;
        EXPECT_EQ(cache.Find("classic", "2027-01", 100, now).has_value(), c.monthHundred) << c.what;
        EXPECT_EQ(cache.Find("classic", "all", 10, now).has_value(), c.allTen) << c.what;
        EXPECT_EQ(cache.Find("classic", "2026-12", 10, now).has_value(), c.otherMonth) << c.what;
        EXPECT_EQ(cache.Find("other", "2027-01", 10, now).has_value(), c.otherBoard) << c.what;
    }
}

}  // namespace
}  // namespace board
