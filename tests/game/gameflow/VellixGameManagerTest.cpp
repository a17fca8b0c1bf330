#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/AutoShoot.h"
#include "game/gameflow/GameEventsCollection.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/screens/SavingNotice.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using ::testing::ElementsAre;
using GameState = VellixGameManager::GameState;

class VellixGameManagerTest : public GameFixture {
protected:
    // The list is cleared last, because ElementsAre compares it whole and calls recorded while the
    // scene was set up would make it fail.
    void SetUp() override {
        BuildScene();
        StopStartingBatch();
        Calls().clear();
    }
    VellixGameManager& Manager() { return *VellixGameManager::instance; }
    ScoreHandler& Scores() { return *ScoreHandler::instance; }
};

TEST_F(VellixGameManagerTest, StartsInTheMenuAndAimsAtSixtyFramesPerSecond) {
    EXPECT_EQ(Manager().gameState, GameState::menu);
    EXPECT_EQ(static_cast<int>(GameState::shop), 3);
    // The engine's own default is 60 too: a manager that comes into a scene aiming elsewhere.
    engine->SetTargetFrameRate(25);
    engine->ActiveScene().CreateObject("AnotherManager")->AddComponent<VellixGameManager>();
    RunFrames(1);
    EXPECT_EQ(engine->TargetFrameRate(), 60);
}

TEST_F(VellixGameManagerTest, StartGameResetsTheRunCountsTheGameShowsTheScreensAndStartsAutomaticFire) {
    // Leftovers of an earlier run: both run counters and the used second chance must be reset,
    // while the high score must stay.
    Scores().score = 12;
    Scores().secondaryScore = 3;
    Scores().highScore = 9;
    Manager().oneMoreChanceUsed = true;
    Manager().gameState = GameState::gameover;  // whatever the state, a run starts
    prefs->writes.clear();

    Manager().StartGame();

    EXPECT_EQ(Scores().score, 0);
    EXPECT_EQ(Scores().secondaryScore, 0);
    EXPECT_EQ(Scores().highScore, 9);
    EXPECT_FALSE(Manager().oneMoreChanceUsed);
    // Matches the whole list of writes, so resetting the run must not store anything besides the
    // number of games.
    EXPECT_THAT(prefs->writes, ElementsAre("NUMBEROFGAMES"));
    EXPECT_EQ(prefs->GetInt("NUMBEROFGAMES"), 1);
    EXPECT_THAT(Calls(), ElementsAre("ShowInGameGUI", "ShowBanner"));
    EXPECT_EQ(Manager().gameState, GameState::game);
    EXPECT_TRUE(AutoShoot::instance->isplaying);
}

// A store that refuses every write (read-only, a full disk, a held lock) still lets runs start:
// the count is kept in memory, logged once and shown once.
TEST_F(VellixGameManagerTest, ARefusedGamesPlayedWriteStillStartsTheRunAndSaysSoOnce) {
    prefs->failWrites = true;
    platform::LogCapture log;
    EXPECT_NO_THROW(Manager().StartGame());
    EXPECT_EQ(Scores().numberOfGames, 1) << "counted in memory";
    EXPECT_THAT(Calls(), ElementsAre("ShowInGameGUI", "ShowBanner"));
    EXPECT_EQ(Manager().gameState, GameState::game);
    EXPECT_TRUE(AutoShoot::instance->isplaying);
    EXPECT_TRUE(SavingNotice::Pending());
    EXPECT_NO_THROW(Manager().StartGame());
    EXPECT_EQ(Scores().numberOfGames, 2);
    int lines = 0;
    for (const auto& entry : log.Entries())
        lines += entry.text.find("games counter cannot be stored") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Game over happens once: the hub's call and then the second-chance decline give one routine,
// whose steps run in their order after the wait, reporting the score as it is after the wait.
TEST_F(VellixGameManagerTest, GameOverRunsOnceAndItsStepsInOrderAfterTheWait) {
    Manager().StartGame();
    RunFrames(1);
    Calls().clear();
    Scores().score = 5;

    GameEventsCollection::instance->GameOver();
    EXPECT_EQ(Manager().gameState, GameState::gameover) << "set at once, before the wait";
    EXPECT_FALSE(AutoShoot::instance->isplaying);
    // The state is already gameover, so this call must start no second routine. With no delay of
    // its own, such a routine would run ahead of the hub's 0.25 s wait and show up in the list.
    Manager().GameOver(0.0f);

    // Stops one frame short of the wait's end. The score changes from 5 to 8 in that gap, so a
    // report of 8 proves it is read after the wait.
    RunFrames(Frames(0.25) - 1);
    EXPECT_TRUE(Calls().empty()) << "still waiting";
    Scores().score = 8;
    RunFrames(1);
    EXPECT_THAT(Calls(), ElementsAre("PlayGameOverSound", "HideBanner", "reportScore 8", "ShowGameOverGUI",
                                     "InGameGUI hidden", "ShowInterstitial"));
    RunFrames(Frames(1.0));
    EXPECT_EQ(Calls().size(), 6u) << "the second call started nothing";
}

TEST_F(VellixGameManagerTest, GameOverWaitsInScaledTimeEvenWithNoDelay) {
    Manager().StartGame();
    RunFrames(1);
    Calls().clear();
    Manager().GameOver(0.0f);
    EXPECT_TRUE(Calls().empty()) << "GameOver(0) still passes through the wait";
    RunFrames(1);
    EXPECT_EQ(Calls().front(), "PlayGameOverSound");

    Calls().clear();
    InGameGUI::instance->Owner().SetActive(true);
    Manager().gameState = GameState::game;
    engine->SetTimeScale(0.0f);
    Manager().GameOver(0.25f);
    RunFrames(Frames(2.0));
    EXPECT_TRUE(Calls().empty()) << "a paused game does not end";
    engine->SetTimeScale(1.0f);
    RunFrames(Frames(0.25));
    EXPECT_EQ(Calls().size(), 6u);
}

// The menu's own balls (Space) can score and die before any run: the game is over all the same,
// but there is no run to report.
TEST_F(VellixGameManagerTest, AGameOverWithoutARunReportsNoScore) {
    Scores().score = 17;
    GameEventsCollection::instance->GameOver();
    RunFrames(Frames(0.25) + 1);
    EXPECT_EQ(Manager().gameState, GameState::gameover);
    EXPECT_THAT(Calls(), ElementsAre("PlayGameOverSound", "HideBanner", "ShowGameOverGUI", "InGameGUI hidden",
                                     "ShowInterstitial"));
}

TEST_F(VellixGameManagerTest, TheHubFansOutPointsAndSpecialPoints) {
    GameEventsCollection::instance->IncreasePoint(4);
    EXPECT_EQ(Scores().score, 4);
    EXPECT_EQ(Scores().lifetimeScore, 4);

    // A refused write keeps the balance in memory and cuts nothing short.
    prefs->failWrites = true;
    EXPECT_NO_THROW(GameEventsCollection::instance->GetSpecialPoints(1));
    EXPECT_THAT(Calls(), ElementsAre("PlaySpecialPoint"));
    EXPECT_EQ(Scores().specialPoints, 1);
}

}  // namespace
}  // namespace vellix::testing
