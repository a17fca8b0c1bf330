#include <climits>

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/gameflow/ScoreHandler.h"
#include "platform/prefs/PrefsWriteError.h"

namespace vellix::testing {
namespace {

class ScoreHandlerTest : public GameFixture {
protected:
    // Fetched through the instance at each call, because the table test builds several scenes in
    // one run.
    ScoreHandler& Scores() { return *ScoreHandler::instance; }
};

TEST_F(ScoreHandlerTest, LoadsTheFourLastingCountersAtCreationAndStartsTheRunAtZero) {
    prefs->SetInt("HIGHSCORE", 40);
    prefs->SetInt("LIFETIMESCORE", 900);
    prefs->SetInt("SPECIALPOINTS", 7);
    BuildScene();
    EXPECT_EQ(Scores().highScore, 40);
    EXPECT_EQ(Scores().lifetimeScore, 900);
    EXPECT_EQ(Scores().specialPoints, 7);
    EXPECT_EQ(Scores().numberOfGames, 0) << "a key never written reads as 0";
    EXPECT_EQ(Scores().score, 0);
    EXPECT_EQ(Scores().secondaryScore, 0);
}

// The high score is written only when beaten; the lifetime score at every point event.
TEST_F(ScoreHandlerTest, WritesTheLifetimeScoreAtEveryPointEventAndTheHighScoreOnlyWhenBeaten) {
    struct Case {
        int storedHighScore;
        std::vector<int> points;
        int expectedHighScore;
        int expectedHighScoreWrites;
    };
    const Case cases[] = {
        {5, {5}, 5, 0},        // equal to the stored high score: not written
        {5, {5, 1}, 6, 1},     // one point more rewrites it
        {0, {1, 2, 3}, 6, 3},  // a fresh store: every event beats the last
        {100, {3, 4}, 100, 0},
    };
    for (const Case& c : cases) {
        prefs->SetInt("HIGHSCORE", c.storedHighScore);
        prefs->SetInt("LIFETIMESCORE", 10);
        BuildScene();
        // Drops what was recorded while the store was filled and the scene built, so the counts
        // below cover the point events alone.
        prefs->writes.clear();
        int total = 0;
        for (int value : c.points) {
            Scores().increaseScore(value);
            total += value;
        }
        SCOPED_TRACE("stored high score " + std::to_string(c.storedHighScore));
        EXPECT_EQ(Scores().score, total);
        EXPECT_EQ(Scores().highScore, c.expectedHighScore);
        EXPECT_EQ(prefs->GetInt("HIGHSCORE"), c.expectedHighScore);
        EXPECT_EQ(prefs->WriteCount("HIGHSCORE"), c.expectedHighScoreWrites);
        EXPECT_EQ(prefs->WriteCount("LIFETIMESCORE"), static_cast<int>(c.points.size()));
        // The points add to the stored 10: the row with 1, 2 and 3 ends at 16.
        EXPECT_EQ(prefs->GetInt("LIFETIMESCORE"), 10 + total);
        // Removes the row's handler, so that the next BuildScene makes one that loads that row's
        // stored values.
        engine->ActiveScene().DestroyAllButSurvivors();
    }
}

// A store that refuses writes (read-only, full) costs the session nothing but the saving: the
// counters and the best go on in memory and the point's handler is not cut short.
TEST_F(ScoreHandlerTest, RefusedWritesKeepTheCountersAndTheBestInMemory) {
    BuildScene();
    prefs->failWrites = true;
    EXPECT_NO_THROW(Scores().increaseScore(3));
    EXPECT_NO_THROW(Scores().increaseScore(2));
    EXPECT_NO_THROW(Scores().increaseSpecialPoints(4));
    EXPECT_EQ(Scores().score, 5);
    EXPECT_EQ(Scores().lifetimeScore, 5);
    EXPECT_EQ(Scores().highScore, 5);
    EXPECT_EQ(Scores().specialPoints, 4);
    EXPECT_FALSE(prefs->HasKey("HIGHSCORE"));
    EXPECT_FALSE(prefs->HasKey("LIFETIMESCORE"));
    // A purchase still fails whole: it neither pays nor loses the payment.
    EXPECT_THROW(Scores().removeSpecialPoints(1, {{"BOUGHTITEMS", std::string("x")}}), platform::PrefsWriteError);
    EXPECT_EQ(Scores().specialPoints, 4);
}

TEST_F(ScoreHandlerTest, SpecialPointsAndGamesAreWrittenAsTheyChangeAndMayGoNegative) {
    BuildScene();
    Scores().increaseSpecialPoints(4);
    EXPECT_EQ(prefs->GetInt("SPECIALPOINTS"), 4);
    // 4 less 10 gives -6: the balance has no floor at zero, and the caller must check that enough
    // points are there.
    Scores().removeSpecialPoints(10);
    EXPECT_EQ(Scores().specialPoints, -6);
    EXPECT_EQ(prefs->GetInt("SPECIALPOINTS"), -6);
    Scores().incrementNumberOfGames();
    EXPECT_EQ(prefs->GetInt("NUMBEROFGAMES"), 1);

    prefs->writes.clear();
    Scores().increaseSecondaryScore(2);
    Scores().reset();
    EXPECT_EQ(Scores().secondaryScore, 0);
    EXPECT_TRUE(prefs->writes.empty()) << "per-run counters are never stored";
}

// Counters are unchecked 32-bit values: past the top they wrap (no undefined behaviour; the
// sanitizer build would stop here otherwise).
TEST_F(ScoreHandlerTest, CountersWrapAtTheIntRange) {
    prefs->SetInt("LIFETIMESCORE", INT_MAX);
    prefs->SetInt("SPECIALPOINTS", INT_MIN);
    prefs->SetInt("NUMBEROFGAMES", INT_MAX);
    BuildScene();
    // INT_MAX plus 1 wraps to INT_MIN in the lifetime score. The run's score goes from 0 to 1 here
    // and beats the stored 0, which is where the high score of 1 at the end of the test comes
    // from.
    Scores().increaseScore(1);
    EXPECT_EQ(Scores().lifetimeScore, INT_MIN);
    Scores().removeSpecialPoints(1);
    EXPECT_EQ(Scores().specialPoints, INT_MAX);
    Scores().incrementNumberOfGames();
    EXPECT_EQ(prefs->GetInt("NUMBEROFGAMES"), INT_MIN);
    // Set directly, since reaching the limit by points is not practical. Adding 1 gives INT_MIN,
    // which is below the high score of 1, so that stays.
    Scores().score = INT_MAX;
    Scores().increaseScore(1);
    EXPECT_EQ(Scores().score, INT_MIN);
    EXPECT_EQ(Scores().highScore, 1) << "a wrapped score does not beat the high score";
}

}  // namespace
}  // namespace vellix::testing
