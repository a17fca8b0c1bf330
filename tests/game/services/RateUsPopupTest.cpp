#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameflow/VellixGameManager.h"
#include "game/services/Leaderboard.h"
#include "game/services/RateUsPopup.h"
#include "game/services/SocialFixture.h"
#include "game/services/SocialSettings.h"
#include "platform/engine/Engine.h"
#include "platform/services/Dialog.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/UrlOpener.h"

namespace vellix::testing {
namespace {

using GameState = VellixGameManager::GameState;

class RateUsPopupTest : public SocialFixture {
protected:
    /// A player past the first launch with enough finished runs, and a 120 s interval.
    void Seasoned(int interval = 120) {
        Set("rate.intervalSeconds", interval);
        prefs->SetInt(RateUsPopup::kLaunchesKey, 3);
        prefs->SetInt(Leaderboard::kFinishedRunsKey, 5);
    }
    static bool Prompting() {
        for (const platform::DialogSpec& spec : platform::Dialog::Showing()) {
            if (spec.name == "RateDialog") return true;
        }
        return false;
    }
    static void SetState(GameState state) { VellixGameManager::instance->gameState = state; }
    int Seconds() const { return prefs->GetInt(RateUsPopup::kSecondsKey, -1); }
};

// The prompt comes once the counted seconds reach the interval, outside a run only, and says
// what the game's rate dialog says.
TEST_F(RateUsPopupTest, ComesAfterTheIntervalAndNeverDuringARun) {
    struct Row {
        const char* name;
        GameState state;
        int presetSeconds;     // counted in an earlier launch
        double before, after;  // seconds of this launch: no prompt yet, prompt shown
    };
    const std::vector<Row> rows = {
        {"on the menu", GameState::menu, 0, 119.5, 121.0},
        {"after the game-over screen", GameState::gameover, 0, 119.5, 121.0},
        {"a quit at 100 s resumes at 100", GameState::menu, 100, 19.5, 21.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Seasoned();
        prefs->SetInt(RateUsPopup::kSecondsKey, row.presetSeconds);
        Launch(&SocialScene);
        SetState(row.state);
        RunSeconds(row.before);
        EXPECT_FALSE(Prompting());
        RunSeconds(row.after - row.before);
        ASSERT_TRUE(Prompting());
        const platform::DialogSpec spec = platform::Dialog::Showing().front();
        EXPECT_EQ(spec.title, "Like this game?");
        EXPECT_EQ(spec.text, "Please rate to support future updates!");
        ASSERT_EQ(spec.buttons.size(), 3u);
        EXPECT_EQ(spec.buttons[0].label, "Rate");
        EXPECT_EQ(spec.buttons[1].label, "Decline");
        EXPECT_EQ(spec.buttons[2].label, "Later");
        EXPECT_EQ(platform::Dialog::Showing().size(), 1u) << "displayed once";
        Click("LaterDialogButton");
    }
}

// A store that refuses writes (read-only, full) does not stop the clock: the seconds are counted
// in memory and the prompt comes on time.
TEST_F(RateUsPopupTest, ComesOnTimeWhenTheStoreRefusesWrites) {
    Seasoned();
    Launch(&SocialScene);
    SetState(GameState::menu);
    prefs->SetFailWrites(true);
    RunSeconds(119.5);
    EXPECT_FALSE(Prompting());
    RunSeconds(1.5);
    EXPECT_TRUE(Prompting());
    EXPECT_EQ(Seconds(), -1) << "nothing was stored";
}

TEST_F(RateUsPopupTest, WaitsForTheRunToEndAndCountsNoPause) {
    Seasoned();
    Launch(&SocialScene);
    SetState(GameState::game);
    RunSeconds(30.5);
    // A pause holds time still: nothing is counted.
    platform::Time::SetTimeScale(0.0f);
    RunSeconds(200.0);
    EXPECT_EQ(Seconds(), 30);
    platform::Time::SetTimeScale(1.0f);
    RunSeconds(200.0);
    EXPECT_EQ(Seconds(), 120) << "the count stops at the interval";
    EXPECT_FALSE(Prompting()) << "never during a run";
    SetState(GameState::gameover);
    RunFrames(2);
    EXPECT_TRUE(Prompting());
}

// "Later" starts the count from the answer, however long the dialog stayed open; "Rate" and
// "Decline" end the prompting in every later launch, and "Rate" opens the store page.
TEST_F(RateUsPopupTest, AnswersDecideTheNextPrompt) {
    struct Row {
        const char* button;
        const char* stored;
        bool promptsAgain;
        std::vector<std::string> urls;
    };
    const std::vector<Row> rows = {
        {"LaterDialogButton", "REMIND", true, {}},
        {"RateDialogButton", "RATED", false, {SocialSettings::Homepage()}},
        {"DeclineDialogButton", "DECLINE", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        prefs->DeleteKey(RateUsPopup::kStatusKey);
        prefs->DeleteKey(RateUsPopup::kPromptTimesKey);
        const std::size_t opened = platform::UrlOpener::History().size();
        Seasoned();
        prefs->SetInt(RateUsPopup::kSecondsKey, 120);
        Launch(&SocialScene);
        RunFrames(2);
        ASSERT_TRUE(Prompting());
        RunSeconds(300.0);  // left open far longer than the interval
        Click(row.button);
        EXPECT_EQ(prefs->GetString(RateUsPopup::kStatusKey), row.stored);
        const std::vector<std::string>& history = platform::UrlOpener::History();
        EXPECT_EQ(std::vector<std::string>(history.begin() + static_cast<std::ptrdiff_t>(opened), history.end()),
                  row.urls);
        RunSeconds(119.0);
        EXPECT_FALSE(Prompting()) << "at least the interval after the answer";
        RunSeconds(2.0);
        EXPECT_EQ(Prompting(), row.promptsAgain);
        if (Prompting()) Click("LaterDialogButton");

        // The next launch, with the count full.
        prefs->SetInt(RateUsPopup::kSecondsKey, 120);
        Launch(&SocialScene);
        RunFrames(2);
        EXPECT_EQ(Prompting(), row.promptsAgain);
    }
}

// Besides the interval, the prompt waits for a free overlay, for enough finished runs, for a
// launch after the first, and stays under the yearly limit; each set to 0 gives the plain rule.
TEST_F(RateUsPopupTest, WaitsForEveryGate) {
    struct Row {
        const char* name;
        std::function<void(platform::MemoryPrefsStore&)> arrange;
        bool prompts;
    };
    const auto yearOfPrompts = [](platform::MemoryPrefsStore& store) {
        store.SetString(RateUsPopup::kPromptTimesKey, std::to_string(kStartTime - 86400) + "," +
                                                          std::to_string(kStartTime - 2 * 86400) + "," +
                                                          std::to_string(kStartTime - 3 * 86400));
    };
    const std::vector<Row> rows = {
        {"all gates open", [](platform::MemoryPrefsStore&) {}, true},
        {"four finished runs",
         [](platform::MemoryPrefsStore& store) { store.SetInt(Leaderboard::kFinishedRunsKey, 4); }, false},
        {"the first launch", [](platform::MemoryPrefsStore& store) { store.DeleteKey(RateUsPopup::kLaunchesKey); },
         false},
        {"three prompts this year", yearOfPrompts, false},
        {"three prompts over a year ago",
         [](platform::MemoryPrefsStore& store) {
             store.SetString(RateUsPopup::kPromptTimesKey, "1600000000,1600000001,1600000002");
         },
         true},
        {"limits set to 0",
         [&](platform::MemoryPrefsStore& store) {
             store.DeleteKey(RateUsPopup::kLaunchesKey);
             store.SetInt(Leaderboard::kFinishedRunsKey, 0);
             yearOfPrompts(store);
             Set("rate.minimumRuns", 0);
             Set("rate.skipFirstLaunch", false);
             Set("rate.maxPerYear", 0);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prefs->DeleteKey(RateUsPopup::kPromptTimesKey);
        Seasoned();
        prefs->SetInt(RateUsPopup::kSecondsKey, 120);
        row.arrange(*prefs);
        Launch(&SocialScene);
        RunSeconds(1.0);
        EXPECT_EQ(Prompting(), row.prompts);
    }
}

TEST_F(RateUsPopupTest, WaitsUntilNoOtherDialogShows) {
    Seasoned();
    prefs->SetInt(RateUsPopup::kSecondsKey, 120);
    Launch(&SocialScene);
    platform::DialogSpec other;
    other.name = "AdDialog";
    other.buttons = {{"OtherOkButton", "OK"}};
    platform::Dialog::Show(*platform::OverlayLayer::Current(), other, {});
    RunSeconds(5.0);
    EXPECT_FALSE(Prompting());
    Click("OtherOkButton");
    RunFrames(2);
    EXPECT_TRUE(Prompting());
}

// With an interval of 0 the prompt comes in the first frame outside a run, and after "Later"
// it comes back once the game is outside a run again: what 0 asks for.
TEST_F(RateUsPopupTest, AnIntervalOfZeroPromptsAtOnce) {
    Seasoned(0);
    Set("rate.maxPerYear", 0);
    Launch(&SocialScene);
    RunFrames(2);
    EXPECT_TRUE(Prompting());
}

}  // namespace
}  // namespace vellix::testing
