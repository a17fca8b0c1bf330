/*
 * Checks what the game's screens display and store: label texts, sound pictures, the tutorial
 * flag, and what a rewarded video grants. A test loads the scene, uses Reach to get to a stage,
 * changes something through a click, a callback or a manager's fields, and then reads the result
 * from the screen, the manager or the prefs. Where a screen picks the change up in its update,
 * RunFrames has to come between the change and the check. A scene load replaces the managers and
 * screens, so their instance pointers are read again after it.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "platform/ui/RectTransform.h"
#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/art/ScreenArt.h"
#include "game/screens/GUIManager.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/InGameGUI.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/PauseGUI.h"
#include "game/screens/TutorialGUI.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsWriteError.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix::testing {
namespace {

using GameState = VellixGameManager::GameState;
using Stage = ScreensFixture::Stage;

class ScreenContentsTest : public ScreensFixture {
protected:
    // Returns the raw sprite pointer, so the tests compare identity: the picture must be the very
    // sprite held by the shared art, not just one that looks the same. The button's own object
    // must carry an Image, because the result of GetComponent is dereferenced unchecked.
    static const platform::Sprite* PictureOf(const platform::Ref<platform::Button>& button) {
        return button->Owner().GetComponent<platform::Image>()->GetSprite().get();
    }
    static const platform::Sprite* SoundOn() { return ScreenArt::Shared().soundOnButton.get(); }
    static const platform::Sprite* SoundOff() { return ScreenArt::Shared().soundOffButton.get(); }
    // The default of -1 tells a flag that was never written apart from a stored 0 or 1.
    static int TutorialFlag() { return platform::Prefs::Store().GetInt("TUTORIALSHOWN", -1); }
};

// --- Labels -------------------------------------------------------------------------------------

TEST_F(ScreenContentsTest, MenuLabelsAreCaptionPlusTheLiveNumberAndNeverPileUp) {
    Load();
    const MainMenuGUI& menu = *MainMenuGUI::instance;
    EXPECT_EQ(menu.originalHighScoreText, "BEST ");
    EXPECT_EQ(menu.originalGamesPlayedText, "GAMES PLAYED ");
    EXPECT_EQ(menu.highscoreText->GetText(), "BEST 0");

    // The fields are written directly, past the handler's methods, so the labels can only be right
    // if they read the live values. The negative count shows that the number is printed as it
    // stands, without clamping.
    ScoreHandler::instance->highScore = 1234;
    ScoreHandler::instance->numberOfGames = -5;
    RunFrames(1);
    EXPECT_EQ(menu.highscoreText->GetText(), "BEST 1234");
    EXPECT_EQ(menu.gamesPlayedText->GetText(), "GAMES PLAYED -5");

    // One frame can't reveal a label that appends to its own text. Over thirty frames such a label
    // would grow on and on, from "BEST 1234" to "BEST 12341234" and beyond.
    RunFrames(30);
    EXPECT_EQ(menu.highscoreText->GetText(), "BEST 1234");
    EXPECT_EQ(menu.gamesPlayedText->GetText(), "GAMES PLAYED -5");

    // A new scene load takes the captions from the scene again, not from the last frame.
    Reach(Stage::GameOver);
    Click("PlayButton");
    RunFrames(1);
    // The instance is fetched again because the reference taken at the top belongs to the scene
    // that was just replaced.
    EXPECT_EQ(MainMenuGUI::instance->originalHighScoreText, "BEST ");
    EXPECT_EQ(MainMenuGUI::instance->highscoreText->GetText(), "BEST 0");
    // The count was set to -5 and the start of the run raised it by one, so the new scene reads
    // -4. The 1234 written straight into the high score did not survive the load, hence "BEST 0"
    // above.
    EXPECT_EQ(MainMenuGUI::instance->gamesPlayedText->GetText(), "GAMES PLAYED -4");
}

TEST_F(ScreenContentsTest, InPlayLabelsShowScoreAndDiamondsWithoutCaption) {
    Load();
    Reach(Stage::Run);
    ScoreHandler::instance->increaseScore(7);
    ScoreHandler::instance->increaseSpecialPoints(3);
    RunFrames(1);
    EXPECT_EQ(InGameGUI::instance->scoreText->GetText(), "7");
    EXPECT_EQ(InGameGUI::instance->specialPointsText->GetText(), "3");
}

TEST_F(ScreenContentsTest, GameOverTextsFollowTheLiveValues) {
    Load();
    Reach(Stage::Run);
    ScoreHandler::instance->increaseScore(17);
    VellixGameManager::instance->GameOver(0.0f);
    // The game-over routine needs frames to run even with a delay of zero; the screen is up after
    // two.
    RunFrames(2);
    const GameOverGUI& gameOver = *screens.gameOver;
    EXPECT_EQ(gameOver.hsStarting, "BEST ");
    EXPECT_EQ(gameOver.scoreText->GetText(), "17");
    // The run's 17 beats the starting best of 0, so both labels carry the same number here.
    EXPECT_EQ(gameOver.highScoreText->GetText(), "BEST 17");
    EXPECT_EQ(gameOver.diamondText->GetText(), "0");

    // These values could not come from one run, as the score is negative and far below the best.
    // Each label must therefore follow its own field, even after the screen has opened.
    ScoreHandler::instance->score = -3;
    ScoreHandler::instance->highScore = 250;
    ScoreHandler::instance->specialPoints = 9;
    RunFrames(1);
    EXPECT_EQ(gameOver.scoreText->GetText(), "-3");
    EXPECT_EQ(gameOver.highScoreText->GetText(), "BEST 250");
    EXPECT_EQ(gameOver.diamondText->GetText(), "9");
}

// --- Sound toggles ------------------------------------------------------------------------------

TEST_F(ScreenContentsTest, ThePauseSoundPictureFollowsTheMuteFlag) {
    Load();
    Reach(Stage::Paused);
    const platform::Ref<platform::Button>& toggle = screens.pause->soundButton;
    EXPECT_EQ(PictureOf(toggle), SoundOn());
    // Clears the clicks made on the way to the pause screen, so that the count below covers the
    // toggle alone.
    sounds->Reset();

    Click("SoundButton");
    EXPECT_FALSE(SoundsManager::audioEnabled);
    EXPECT_EQ(PictureOf(toggle), SoundOff());
    EXPECT_EQ(platform::AudioListener::Volume(), 0.0f);
    EXPECT_EQ(sounds->Plays(SoundEffect::MenuButton), 0) << "the toggle clicks";

    // Whoever flips the flag, the picture follows.
    SoundsManager::audioEnabled = true;
    // The flag is a plain static with nobody to notify, so the picture changes only when the
    // screen looks at it during a frame.
    RunFrames(1);
    EXPECT_EQ(PictureOf(toggle), SoundOn());
}

TEST_F(ScreenContentsTest, TheTutorialSoundToggleFlipsThePictureAndTheSoundForGood) {
    Load();
    Reach(Stage::Tutorial);
    const platform::Ref<platform::Button>& toggle = screens.tutorial->soundButton;
    EXPECT_EQ(PictureOf(toggle), SoundOn());

    Click("SoundButton");
    EXPECT_EQ(PictureOf(toggle), SoundOff());
    // Ten frames give any per-frame code the chance to undo the mute before the volume is checked.
    RunFrames(10);
    EXPECT_EQ(platform::AudioListener::Volume(), 0.0f) << "the sound came back on its own";
    EXPECT_FALSE(SoundsManager::audioEnabled);

    Click("SoundButton");
    EXPECT_EQ(PictureOf(toggle), SoundOn());
    RunFrames(10);
    EXPECT_EQ(platform::AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(SoundsManager::audioEnabled);
}

// --- The tutorial flag --------------------------------------------------------------------------

TEST_F(ScreenContentsTest, TheTutorialFlagIsWrittenTheFirstTimeItOpensWhicheverWay) {
    struct Way {
        const char* name;
        std::function<void(ScreenContentsTest&)> open;
    };
    const std::vector<Way> ways{
        {"by itself on the first run", [](ScreenContentsTest& test) { test.Click("PlayButton"); }},
        {"with the in-play button",
         [](ScreenContentsTest& test) {
             test.Click("PlayButton");
             test.Click("CloseButton");
             // Opening the tutorial by itself has already stored the flag. Without this delete,
             // the check for 1 would pass on that earlier write and say nothing about the in-play
             // button.
             test.prefs->DeleteKey("TUTORIALSHOWN");
             test.Click("TutorialButton");
         }},
        {"through the router", [](ScreenContentsTest&) { GUIManager::instance->ShowTutorialGUI(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts from a state in which the tutorial was never shown; the assertion
        // confirms it, since a flag left by the previous row would make the later checks
        // meaningless.
        Load(true);
        ASSERT_FALSE(screens.tutorial->tutorialShown());

        way.open(*this);

        EXPECT_TRUE(Showing("TutorialGUI"));
        EXPECT_EQ(TimeScale(), 0.0f);
        EXPECT_EQ(TutorialFlag(), 1);
        EXPECT_TRUE(screens.tutorial->tutorialShown());
        Click("CloseButton");
        // Asks for the automatic opening directly. With the flag stored it must do nothing,
        // whichever way the first opening came about.
        screens.tutorial->ShowIfNeverAppeared();
        EXPECT_FALSE(Showing("TutorialGUI"));
        EXPECT_EQ(TutorialFlag(), 1);
    }
}

TEST_F(ScreenContentsTest, TheTutorialOpensByItselfOnlyOnTheFirstRunOfAFreshInstall) {
    Load(true);
    Click("PlayButton");
    EXPECT_TRUE(Showing("TutorialGUI"));
    EXPECT_TRUE(Showing("InGameGUI"));
    EXPECT_EQ(State(), GameState::game);
    EXPECT_EQ(TimeScale(), 0.0f) << "nothing flies before the player has read it";
    Click("CloseButton");
    EXPECT_EQ(TimeScale(), 1.0f);

    VellixGameManager::instance->GameOver(0.0f);
    RunFrames(2);
    Click("PlayButton");  // the game-over screen's: a new scene load
    Click("PlayButton");  // the menu's: the second run
    // The flag outlives the scene load, so the second run starts at full speed with no tutorial on
    // top.
    EXPECT_FALSE(Showing("TutorialGUI"));
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(ScreenContentsTest, ARefusedTutorialFlagKeepsTheScreenShut) {
    Load(true);
    // Set after the load, so that only writes made from here on are refused.
    prefs->SetFailWrites(true);
    const platform::LogCapture quiet;
    // The write has to come before the screen is shown and time is stopped. In the other order,
    // the exception would leave the tutorial open or the game frozen, which the checks below rule
    // out.
    EXPECT_THROW(GUIManager::instance->ShowTutorialGUI(), platform::PrefsWriteError);
    RunFrames(1);
    EXPECT_FALSE(Showing("TutorialGUI"));
    EXPECT_EQ(TimeScale(), 1.0f);
}

// --- Game over and second chance ----------------------------------------------------------------

// Get coins is offered only while a video can play: it waits for one that loads while the screen
// shows, and the row of buttons closes up around it meanwhile.
TEST_F(ScreenContentsTest, TheGetCoinButtonWaitsForAVideoHidesItselfAndItsVideoGrantsCoins) {
    Load();
    Reach(Stage::GameOver);
    const auto rowX = [this](const char* name) {
        return engine->ActiveScene().Find(name)->GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    };
    EXPECT_FALSE(Showing("GetCoinButton")) << "no video is ready";
    // Positions are measured from the row's middle, so a centred row has its outermost buttons at
    // opposite x: -150 and 150, say, add up to 0. Without the coin button the outer pair is ball
    // shop and share; with it, coin and share.
    EXPECT_FLOAT_EQ(rowX("BallShopButton") + rowX("ShareButton"), 0.0f) << "the row is centred without it";
    ScriptedRewardedVideos::videoReady = true;
    RunFrames(1);
    EXPECT_TRUE(Showing("GetCoinButton")) << "a video loaded while the screen shows";
    EXPECT_FLOAT_EQ(rowX("GetCoinButton") + rowX("ShareButton"), 0.0f);
    EXPECT_LT(rowX("GetCoinButton"), rowX("BallShopButton"));
    sounds->Reset();
    Click("GetCoinButton");
    EXPECT_FALSE(Showing("GetCoinButton"));
    // Showing would also be false if a parent were hidden. ActiveSelf proves that the button
    // switched itself off, and the next check that the screen around it stayed.
    EXPECT_FALSE(screens.gameOver->GetCoinButton->Owner().ActiveSelf());
    EXPECT_TRUE(Showing("GameOverGUI"));
    EXPECT_EQ(sounds->Plays(SoundEffect::MenuButton), 1);
    ASSERT_EQ(ScriptedRewardedVideos::requests, 1);
    RunFrames(2);
    EXPECT_FALSE(Showing("GetCoinButton")) << "one offer per screen, though a video is ready again";

    // Calling the stored callback by hand stands for the video's end. The coins are granted here,
    // not at the click, and must reach both the label and the prefs.
    ScriptedRewardedVideos::lastCallback(RewardedVideoOutcome::finished);
    RunFrames(1);
    EXPECT_EQ(screens.gameOver->diamondText->GetText(), std::to_string(ScriptedRewardedVideos::kCoins));
    EXPECT_EQ(platform::Prefs::Store().GetInt("SPECIALPOINTS"), ScriptedRewardedVideos::kCoins);
}

TEST_F(ScreenContentsTest, GameOverVideoOutcomesGrantOrReport) {
    struct Case {
        RewardedVideoOutcome outcome;
        int coins;
        const char* message;
        platform::LogLevel level;
    };
    const std::vector<Case> cases{
        {RewardedVideoOutcome::finished, ScriptedRewardedVideos::kCoins, nullptr, platform::LogLevel::Info},
        {RewardedVideoOutcome::skipped, 0, "The ad was skipped before reaching the end.", platform::LogLevel::Info},
        {RewardedVideoOutcome::failed, 0, "The ad failed to be shown.", platform::LogLevel::Error},
    };
    for (const Case& row : cases) {
        // A fresh load for each row, because the finished row grants coins and the rows after it
        // expect exactly 0.
        Load();
        Reach(Stage::GameOver);
        // The capture starts after the stage is reached, so the single entry expected below can
        // only come from HandleShowResult.
        const platform::LogCapture log;
        screens.gameOver->HandleShowResult(row.outcome);
        EXPECT_EQ(ScoreHandler::instance->specialPoints, row.coins);
        if (!row.message) continue;
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].text, row.message);
        EXPECT_EQ(entries[0].level, row.level);
    }
}

TEST_F(ScreenContentsTest, AnyVideoOutcomeGrantsTheSecondChance) {
    for (const auto outcome :
         {RewardedVideoOutcome::failed, RewardedVideoOutcome::skipped, RewardedVideoOutcome::finished}) {
        Load();
        Reach(Stage::GameOver);
        GUIManager::instance->ShowOneMoreChanceGUI();
        RunFrames(1);
        Click("OneMoreChanceButton");
        EXPECT_FALSE(Showing("OneMoreChanceGUI"));
        EXPECT_EQ(State(), GameState::gameover) << "nothing changes before the video closes";
        ASSERT_EQ(ScriptedRewardedVideos::requests, 1);

        // Even a failed or skipped video resumes the run, unlike the coin offer, which pays only
        // for a finished one.
        ScriptedRewardedVideos::lastCallback(outcome);
        EXPECT_EQ(State(), GameState::game);
        EXPECT_TRUE(VellixGameManager::instance->oneMoreChanceUsed);
    }
}

TEST_F(ScreenContentsTest, AVideoThatClosesAfterAReloadLeavesTheNewSceneAlone) {
    Load();
    Reach(Stage::GameOver);
    GUIManager::instance->ShowOneMoreChanceGUI();
    RunFrames(1);
    Click("OneMoreChanceButton");
    Click("PlayButton");  // the game-over screen's: a new scene load

    // The callback was handed out by the old scene and arrives when that scene is gone. It must
    // not put the new manager into a game or use up its second chance.
    ScriptedRewardedVideos::lastCallback(RewardedVideoOutcome::finished);
    EXPECT_EQ(State(), GameState::menu);
    EXPECT_FALSE(VellixGameManager::instance->oneMoreChanceUsed);
}

TEST_F(ScreenContentsTest, DecliningTheSecondChanceEndsTheRunOnce) {
    for (const Stage from : {Stage::Run, Stage::GameOver}) {
        SCOPED_TRACE(from == Stage::Run ? "during a run" : "after the game over");
        Load();
        Reach(from);
        GUIManager::instance->ShowOneMoreChanceGUI();
        RunFrames(30);
        sounds->Reset();

        Click("GameOverButton");
        RunFrames(2);

        EXPECT_FALSE(Showing("OneMoreChanceGUI"));
        EXPECT_TRUE(VellixGameManager::instance->oneMoreChanceUsed);
        EXPECT_EQ(State(), GameState::gameover);
        EXPECT_TRUE(Showing("GameOverGUI"));
        // During a run, declining is what ends it, so the sound plays once. After a game over the
        // run has already ended and its sound was cleared by the Reset, so a second ending would
        // show up as 1 instead of 0.
        EXPECT_EQ(sounds->Plays(SoundEffect::GameOver), from == Stage::Run ? 1 : 0);
    }
}

}  // namespace
}  // namespace vellix::testing
