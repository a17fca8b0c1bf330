/*
 * Checks the moves between screens: which screens show, how fast time runs, which game state
 * holds, and whether a scene load or a click sound goes with the move. Most cases are rows of a
 * table; each row loads the scene anew, reaches its starting stage, performs one action and
 * compares the outcome. Sound and reload counts are taken relative to the moment just before the
 * action, so the way there doesn't count. Separate tests cover pausing on top of the tutorial,
 * going home mid-run, and the Escape key and focus loss.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/screens/GUIManager.h"
#include "game/screens/PauseGUI.h"
#include "platform/prefs/Prefs.h"
#include "platform/window/Application.h"

namespace vellix::testing {
namespace {

using GameState = VellixGameManager::GameState;

// The shop is not in this list, so a row that opens it expects none of these screens to show.
const std::vector<std::string> kScreens{"MainMenuGUI", "InGameGUI",   "PauseGUI",
                                        "TutorialGUI", "GameOverGUI", "OneMoreChanceGUI"};

class ScreenTransitionsTest : public ScreensFixture {};

TEST_F(ScreenTransitionsTest, OnlyTheMenuShowsAtLoad) {
    Load();
    for (const std::string& screen : kScreens) EXPECT_EQ(Showing(screen), screen == "MainMenuGUI") << screen;
    EXPECT_EQ(State(), GameState::menu);
}

struct Transition {
    const char* trigger;
    ScreensFixture::Stage from;
    std::function<void(ScreensFixture&)> act;
    std::vector<std::string> showing;  ///< every other screen is hidden
    float timeScale;
    GameState state;
    bool reloads;
    bool clicks;  ///< plays the menu-button sound
};

// The name is captured by value, because the returned function is stored in a table and called
// long after the argument is gone.
std::function<void(ScreensFixture&)> Clicking(const std::string& name) {
    return [name](ScreensFixture& fixture) { fixture.Click(name); };
}

using Stage = ScreensFixture::Stage;

TEST_F(ScreenTransitionsTest, EveryTransitionSetsScreensTimeAndState) {
    const std::vector<Transition> table{
        {"menu: play", Stage::Menu, Clicking("PlayButton"), {"InGameGUI"}, 1, GameState::game, false, true},
        {"menu: shop", Stage::Menu, Clicking("ShopButton"), {}, 1, GameState::menu, false, true},
        {"in-play: pause",
         Stage::Run,
         Clicking("PauseButton"),
         {"InGameGUI", "PauseGUI"},
         0,
         GameState::game,
         false,
         true},
        {"pause: close", Stage::Paused, Clicking("CloseButton"), {"InGameGUI"}, 1, GameState::game, false, false},
        {"pause: home", Stage::Paused, Clicking("HomeButton"), {"MainMenuGUI"}, 1, GameState::menu, true, false},
        {"in-play: tutorial",
         Stage::Run,
         Clicking("TutorialButton"),
         {"InGameGUI", "TutorialGUI"},
         0,
         GameState::game,
         false,
         true},
        {"tutorial: close", Stage::Tutorial, Clicking("CloseButton"), {"InGameGUI"}, 1, GameState::game, false, true},
        {"tutorial: home", Stage::Tutorial, Clicking("HomeButton"), {"MainMenuGUI"}, 1, GameState::menu, true, false},
        {"game-over routine",
         Stage::Run,
         [](ScreensFixture& fixture) {
             VellixGameManager::instance->GameOver(0.0f);
             fixture.engine->RunFrames(2);
         },
         {"GameOverGUI"},
         1,
         GameState::gameover,
         false,
         false},
        {"game-over: ball shop", Stage::GameOver, Clicking("BallShopButton"), {}, 1, GameState::gameover, false, true},
        {"shop: back or play",
         Stage::GameOver,
         [](ScreensFixture& fixture) {
             // Builds the click action and runs it at once. This is the row's only button press
             // and accounts for its one click sound; the return to the menu goes through the
             // router, which changes the state without a scene load.
             Clicking("BallShopButton")(fixture);
             GUIManager::instance->ShowMainMenuGUI();
             fixture.engine->RunFrames(1);
         },
         {"MainMenuGUI"},
         1,
         GameState::menu,
         false,
         true},
        {"game-over: play", Stage::GameOver, Clicking("PlayButton"), {"MainMenuGUI"}, 1, GameState::menu, true, false},
    };
    for (const Transition& row : table) {
        SCOPED_TRACE(row.trigger);
        Load();
        Reach(row.from);
        RunFrames(30);  // earlier clicks have died away
        sounds->Reset();
        // Only the difference matters, since loads made before the action may already have been
        // counted.
        const int reloadsBefore = engine->ReloadCount();

        row.act(*this);

        for (const std::string& screen : kScreens) {
            // Hidden screens are checked as well as shown ones, so a screen left open behind the
            // new one fails the row.
            const bool expected = std::find(row.showing.begin(), row.showing.end(), screen) != row.showing.end();
            EXPECT_EQ(Showing(screen), expected) << screen;
        }
        EXPECT_EQ(TimeScale(), row.timeScale);
        EXPECT_EQ(State(), row.state);
        EXPECT_EQ(engine->ReloadCount() - reloadsBefore, row.reloads ? 1 : 0);
        EXPECT_EQ(sounds->Plays(SoundEffect::MenuButton), row.clicks ? 1 : 0);
    }
}

TEST_F(ScreenTransitionsTest, ClosingThePauseRunsTimeAtOneEvenWhenItStoodStillBefore) {
    Load();
    Reach(Stage::Tutorial);
    ASSERT_EQ(TimeScale(), 0.0f);
    // The tutorial has already stopped time, so the pause screen remembers a scale of 0. Restoring
    // that on closing would leave the game frozen, which is why 1 is expected below although the
    // tutorial is still open.
    GUIManager::instance->ShowPauseGUI();
    EXPECT_EQ(screens.pause->timeScaleBeforePause, 0.0f);

    Click("CloseButton");  // the pause screen's, on top of the tutorial

    EXPECT_FALSE(Showing("PauseGUI"));
    EXPECT_TRUE(Showing("TutorialGUI"));
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(ScreenTransitionsTest, HomeDuringARunLeavesWithoutAGameOver) {
    for (const Stage from : {Stage::Paused, Stage::Tutorial}) {
        SCOPED_TRACE(from == Stage::Paused ? "pause" : "tutorial");
        Load();
        Reach(from);
        ScoreHandler::instance->increaseScore(12);
        sounds->Reset();

        Click("HomeButton");
        // Sixty frames give a game over that was started by mistake the time to show its screen,
        // play its sound or report a score.
        RunFrames(60);

        EXPECT_TRUE(Showing("MainMenuGUI"));
        EXPECT_FALSE(Showing("GameOverGUI"));
        EXPECT_EQ(State(), GameState::menu);
        EXPECT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(sounds->Plays(SoundEffect::GameOver), 0);
        EXPECT_EQ(CountingLeaderboard::reports, 0);
        // The games-played count raised by the start of the run stays raised.
        EXPECT_EQ(platform::Prefs::Store().GetInt("NUMBEROFGAMES"), 1);
        // Read from the handler of the newly loaded scene, so the count was not only stored but
        // also loaded back.
        EXPECT_EQ(ScoreHandler::instance->numberOfGames, 1);
        // The 12 points became the best score although no game over took place, so the record
        // can't depend on the game-over routine.
        EXPECT_EQ(ScoreHandler::instance->highScore, 12);
    }
}

// One row per stage and input. The expected values describe the moment after the input is over,
// which for a focus loss means after the focus has come back.
struct KeyOrFocusCase {
    const char* name;
    Stage from;
    bool focusLost;  ///< else Escape
    bool pauseShowing;
    bool tutorialShowing;
    float timeScale;
};

TEST_F(ScreenTransitionsTest, EscapeAndFocusLossPauseARunAndEscapeResumesIt) {
    const std::vector<KeyOrFocusCase> table{
        {"Escape in a run pauses", Stage::Run, false, true, false, 0},
        {"Escape on the pause resumes", Stage::Paused, false, false, false, 1},
        {"Escape on the tutorial closes it", Stage::Tutorial, false, false, false, 1},
        {"Escape on the menu does nothing", Stage::Menu, false, false, false, 1},
        {"Escape after the game over does nothing", Stage::GameOver, false, false, false, 1},
        {"focus loss in a run pauses", Stage::Run, true, true, false, 0},
        {"focus loss on the pause keeps it", Stage::Paused, true, true, false, 0},
        {"focus loss on the tutorial keeps it alone", Stage::Tutorial, true, false, true, 0},
        {"focus loss on the menu does nothing", Stage::Menu, true, false, false, 1},
        {"focus loss after the game over does nothing", Stage::GameOver, true, false, false, 1},
    };
    for (const KeyOrFocusCase& row : table) {
        SCOPED_TRACE(row.name);
        Load();
        Reach(row.from);

        if (row.focusLost) {
            platform::Application::ReportFocus(false);  // as the window driver does
            RunFrames(1);
            platform::Application::FrameDone();
            // Focus returns before anything is checked, so the rows also require that regaining it
            // does not resume a paused run.
            platform::Application::ReportFocus(true);
            RunFrames(1);
            platform::Application::FrameDone();
        } else {
            PressKey(platform::Key::Escape);
        }

        // Both screens are checked because a focus loss on the tutorial must not lay the pause
        // screen over it: time already stands still there.
        EXPECT_EQ(Showing("PauseGUI"), row.pauseShowing);
        EXPECT_EQ(Showing("TutorialGUI"), row.tutorialShowing);
        EXPECT_EQ(TimeScale(), row.timeScale);
    }
}

}  // namespace
}  // namespace vellix::testing
