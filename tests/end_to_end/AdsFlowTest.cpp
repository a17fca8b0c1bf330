#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Bot.h"
#include "platform/core/Runtime.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"
#include "app/ScenarioRunner.h"
#include "game/balls/Ball.h"
#include "game/balls/BallsManager.h"
#include "game/balls/AutoShoot.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/GameScene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/screens/PauseGUI.h"
#include "game/services/AdNetworks.h"
#include "game/services/RewardedVideoAds.h"
#include "game/stats/RunStatistics.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdLayer.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/TestAdProvider.h"
#include "platform/window/Application.h"

namespace vellix {
namespace {

using nlohmann::json;
using platform::AdFormat;
using platform::AdLayer;
using GameState = VellixGameManager::GameState;

/// The whole game scene headless, with the ad layer on the scriptable provider (loads in 0.2 s,
/// videos of 3 s), the tutorial already seen, and the settings a test gives.
class AdsFlow : public ::testing::Test {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    void Start(const json& settings, bool adsRemoved = false, bool bot = false) {
        auto prefs = std::make_unique<platform::MemoryPrefsStore>();
        prefs->SetInt("TUTORIALSHOWN", 1);
        if (adsRemoved) prefs->SetInt("ADSREMOVED", 1);
        platform::Prefs::Use(std::move(prefs));
        platform::SettingsFile file("/nonexistent-vellix-test/settings.json");
        for (const auto& [key, value] : settings.items()) file.Set(key, value);
        platform::SettingsFile::Use(std::move(file));
        Launch(bot);
    }
    /// A new launch of the game on the same preference store and settings.
    void Launch(bool bot = false) {
        driver_.reset();
        AdNetworks::ResetProcessCounters();
        platform::EngineSetup setup;
        setup.buildScene = &GameScene::Build;
        if (bot) setup.addInputSources = [](platform::Engine& engine) { engine.AddModule(std::make_unique<Bot>()); };
        setup.addSimulation = [this](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
            auto provider = std::make_unique<platform::TestAdProvider>();
            provider_ = provider.get();
            AdLayer::Settings layer;
            layer.waitForWorker = true;
            engine.AddModule(std::make_unique<AdLayer>(std::move(provider), layer));
        };
        driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{540, 960, false});
        driver_->Start(setup);
        RunSeconds(0.5);
    }
    void TearDown() override { driver_.reset(); }

    void RunSeconds(double seconds) { driver_->RunSeconds(seconds); }
    /// Clicks a button once its screen has popped it in (within a few seconds), as a player would.
    void ClickWhenSettled(const std::string& name) {
        for (int frame = 0; frame < 300; ++frame) {
            const platform::SceneObject* button = ScenarioRunner::FindClickable(name);
            if (button && ScenarioRunner::Settled(*button)) break;
            driver_->RunFrames(1);
        }
        ScenarioRunner::ClickObjectNamed(name);
    }
    platform::Engine& Engine() { return driver_->GetEngine(); }
    AdLayer& Layer() { return *AdLayer::Current(); }
    VellixGameManager& Manager() { return *VellixGameManager::instance; }
    bool Shown(const platform::Behaviour* screen) { return screen && screen->Owner().ActiveInHierarchy(); }
    bool SecondChanceShown() { return Shown(GUIManager::instance->oneMoreChanceGUI.Get()); }
    bool PauseShown() { return Shown(GUIManager::instance->pauseGUI.Get()); }
    /// The window loses the focus for a frame and gets it back, as an Alt+Tab there and back does.
    void LookAway() {
        platform::Application::ReportFocus(false);
        driver_->RunFrames(1);
        platform::Application::ReportFocus(true);
        driver_->RunFrames(1);
    }
    /// The x of every live ball, to see whether play moved.
    static std::vector<float> BallXs() {
        std::vector<float> xs;
        for (const auto& ball : BallsManager::instance->ballsList) xs.push_back(ball->ballTransform->Position().x);
        return xs;
    }

    /// Starts a run and lets its starting batch spawn.
    void StartRun() {
        Manager().StartGame();
        RunSeconds(3.0);
    }
    /// Every live ball dies at once: the last ball of the run is lost.
    void LoseEveryBall() {
        // Works on a copy, because deleting balls changes the manager's list while the loop runs.
        std::vector<std::shared_ptr<Ball>> balls = BallsManager::instance->ballsList;
        for (const auto& ball : balls) BallsManager::instance->DeleteBall(ball);
        RunSeconds(0.5);
    }
    /// A run from start to game over, the second chance declined, any interstitial closed after its
    /// countdown, then play again; returns whether that game over brought an interstitial.
    bool PlayOneGame() {
        StartRun();
        // Marks the second chance as spent, so the loss leads straight to game over without the
        // offer. It holds for one run, so it is set after each start.
        Manager().oneMoreChanceUsed = true;
        LoseEveryBall();
        EXPECT_EQ(Manager().gameState, GameState::gameover);
        const bool interstitial = Layer().ShowingNow().has_value();
        if (interstitial) {
            // Lets the countdown pass, since the ad is to be closed only after it.
            RunSeconds(5.1);
            ScenarioRunner::ClickObjectNamed("CloseAdButton");
            RunSeconds(0.2);
            EXPECT_FALSE(Layer().ShowingNow()) << "the interstitial did not close";
        }
        GUIManager::instance->gameOverGUI->OnPlayButtonClick();
        RunSeconds(0.2);
        return interstitial;
    }

    // Not owned: the ad layer holds the provider, so this is valid only while the driver is alive.
    platform::TestAdProvider* provider_ = nullptr;
    std::unique_ptr<platform::HeadlessDriver> driver_;
};

// Sets the time and game-count conditions to zero, so that everyX alone decides about
// interstitials.
json GatesOff(int everyX) {
    return {{"ads.interstitialEveryXCalls", everyX},
            {"ads.secondsBetweenInterstitials", 0},
            {"ads.gamesBeforeInterstitials", 0},
            {"ads.secondsAfterRewardedVideo", 0}};
}

// Counting starts with a shown ad: for X = 3 game overs 1, 4 and 7 bring one. Zero and negative
// values act like 1, so every game over does.
TEST_F(AdsFlow, InterstitialsComeOnOneGameOverInEveryX) {
    struct Case {
        int everyX;
        std::vector<bool> shown;  // for game overs 1 to 7
    };
    const Case cases[] = {
        {3, {true, false, false, true, false, false, true}},
        {1, {true, true, true, true, true, true, true}},
        {0, {true, true, true, true, true, true, true}},
        {-2, {true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("X = " + std::to_string(c.everyX));
        Start(GatesOff(c.everyX));
        std::vector<bool> shown;
        for (int game = 0; game < 7; ++game) shown.push_back(PlayOneGame());
        EXPECT_EQ(shown, c.shown);
        // Ends this game before the next case replaces the preferences and settings under it.
        driver_.reset();
    }
}

// With the defaults (one in three, three games first, three minutes apart) and a player resting
// 90 s in the menu after each game: game overs 1, 4 and 7 are the countdown's; the first comes
// before three games were played, so 4 and 7 bring one. A game over the gates hold back is
// skipped, not handed on: the third, the first the gates let through, brings none.
TEST_F(AdsFlow, WithTheDefaultsInterstitialsComeOnlyOnTheCountdownsGameOversThatTheGatesAllow) {
    Start(json::object());
    std::vector<bool> shown;
    for (int game = 0; game < 7; ++game) {
        shown.push_back(PlayOneGame());
        RunSeconds(90.0);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, false, false, true}));
}

// Uses the settings under which each game over would bring an interstitial, so that their absence
// comes from the preference alone.
TEST_F(AdsFlow, AdsRemovedShowsNoBannerAndNoInterstitial) {
    Start(GatesOff(1), true);
    for (int game = 0; game < 3; ++game) {
        Manager().StartGame();
        // Looks one second into the run, the moment at which the banner is up when ads are on. The
        // two seconds further down complete the three that StartRun would give the batch.
        RunSeconds(1.0);
        EXPECT_FALSE(Layer().BannerVisible());
        RunSeconds(2.0);
        Manager().oneMoreChanceUsed = true;
        LoseEveryBall();
        EXPECT_FALSE(Layer().ShowingNow());
        GUIManager::instance->gameOverGUI->OnPlayButtonClick();
        RunSeconds(0.2);
    }
    EXPECT_EQ(AdNetworks::interstitialsShown, 0);
    EXPECT_EQ(AdNetworks::interstitialCounter, 0) << "requests with ads off do not count";
    EXPECT_FALSE(AdNetworks::instance->adsEnabled);
}

TEST_F(AdsFlow, TheBannerShowsDuringARunAndGoesAtGameOver) {
    Start(GatesOff(1));
    Manager().StartGame();
    RunSeconds(1.0);
    EXPECT_TRUE(Layer().BannerVisible());
    RunSeconds(2.0);
    Manager().oneMoreChanceUsed = true;
    LoseEveryBall();
    EXPECT_FALSE(Layer().BannerVisible());
}

// The like's hour on the real ad layer: no banner in a run and no interstitial at its game over,
// also in a launch within the hour; once the hour is over the ad object is back, and the ads with
// the first launch after it.
TEST_F(AdsFlow, ALikeKeepsBannersAndInterstitialsAwayForItsHourAndTheyComeBackAfterIt) {
    platform::DeviceClock::SetFixed(1767225600);
    Start(GatesOff(1));
    ClickWhenSettled("LikeButton");
    RunSeconds(4.5);  // stored 2 s after the page opened, the ads off at the next check
    ClickWhenSettled("OkDialogButton");
    const auto runWithoutAds = [this](const char* when) {
        StartRun();
        EXPECT_FALSE(Layer().BannerVisible()) << when;
        Manager().oneMoreChanceUsed = true;
        LoseEveryBall();
        EXPECT_FALSE(Layer().ShowingNow()) << when;
    };
    runWithoutAds("in the hour");
    platform::DeviceClock::Advance(3000);
    Launch();
    runWithoutAds("in a launch within the hour");

    platform::DeviceClock::Advance(601);
    RunSeconds(2.1);
    EXPECT_TRUE(AdNetworks::instance->AdObjectActive()) << "the hour is over";
    Launch();
    StartRun();
    EXPECT_TRUE(Layer().BannerVisible()) << "the first launch after the hour shows the banner";
    Manager().oneMoreChanceUsed = true;
    LoseEveryBall();
    ASSERT_TRUE(Layer().ShowingNow());
    EXPECT_EQ(Layer().ShowingNow()->format, AdFormat::Interstitial);
}

TEST_F(AdsFlow, WithNoVideoReadyTheCallbackGetsFailedInTheNextFrameAndTheRunEndsInGameOver) {
    Start(GatesOff(1));
    // Turns off later loads only; the video already loaded stays ready, which is why it has to be
    // used up first.
    provider_->SetFill(false);
    // The video loaded at start is used up by a first show.
    ASSERT_TRUE(Layer().IsReady(AdFormat::RewardedVideo));
    Layer().ShowRewardedVideo({});
    Layer().EndVideo(platform::AdOutcome::Skipped);
    RunSeconds(0.2);
    ASSERT_FALSE(Layer().IsReady(AdFormat::RewardedVideo));

    std::vector<RewardedVideoOutcome> outcomes;
    // Collects outcomes in a list, so that a missing call and a repeated one both show: none
    // during the call, one after the next frame, and still one five frames later.
    RewardedVideoAds::instance->ShowRewardedAd([&](RewardedVideoOutcome outcome) { outcomes.push_back(outcome); });
    EXPECT_TRUE(outcomes.empty()) << "not during the call";
    Engine().RunFrames(1);
    EXPECT_EQ(outcomes, std::vector<RewardedVideoOutcome>{RewardedVideoOutcome::failed});
    Engine().RunFrames(5);
    EXPECT_EQ(outcomes.size(), 1u);

    // The second chance is not marked as used here; the offer stays away because there is no video
    // to pay for it.
    StartRun();
    LoseEveryBall();
    EXPECT_FALSE(SecondChanceShown());
    EXPECT_EQ(Manager().gameState, GameState::gameover);
    EXPECT_TRUE(Shown(GUIManager::instance->gameOverGUI.Get()));
}

TEST_F(AdsFlow, TheSecondChanceResumesARealRunOnceAndThenTheRunEnds) {
    Start(GatesOff(1));
    StartRun();
    RunSeconds(3.0);
    const int scoreBefore = ScoreHandler::instance->score;
    LoseEveryBall();
    ASSERT_TRUE(SecondChanceShown());
    EXPECT_EQ(Manager().gameState, GameState::game);
    EXPECT_EQ(Engine().TimeScale(), 0.0f) << "play stands still under the offer";

    EXPECT_FALSE(Layer().BannerVisible()) << "no banner over the offer";

    ClickWhenSettled("OneMoreChanceButton");
    RunSeconds(0.5);
    ASSERT_TRUE(Layer().ShowingNow());
    EXPECT_EQ(Layer().ShowingNow()->format, AdFormat::RewardedVideo);
    EXPECT_FALSE(Layer().BannerVisible()) << "nor over its video";
    EXPECT_TRUE(BallsManager::instance->ballsList.empty()) << "nothing resumes before the outcome";
    Layer().EndVideo(platform::AdOutcome::Skipped);
    RunSeconds(0.2);
    EXPECT_EQ(Manager().gameState, GameState::game);
    EXPECT_TRUE(Manager().oneMoreChanceUsed);
    EXPECT_EQ(Engine().TimeScale(), 1.0f);
    EXPECT_FALSE(PauseShown());
    EXPECT_TRUE(Layer().BannerVisible()) << "the banner of the run is back with it";

    const auto shotsBefore = RunStatistics::Current().shots;
    RunSeconds(4.0);
    EXPECT_GE(BallsManager::instance->ballsList.size(), 30u) << "a fresh batch";
    EXPECT_GT(RunStatistics::Current().shots, shotsBefore) << "automatic fire again";
    EXPECT_GE(ScoreHandler::instance->score, scoreBefore) << "the score carries on";

    LoseEveryBall();
    EXPECT_FALSE(SecondChanceShown()) << "once per run";
    EXPECT_EQ(Manager().gameState, GameState::gameover);
}

// A player who looks away (or follows the video's link to the browser) while the second
// chance's video plays comes back to a paused run, not to one that went on without them; a look
// away during the offer itself changes nothing, its countdown stands for the player.
TEST_F(AdsFlow, AFocusLossDuringTheSecondChanceVideoResumesTheRunPaused) {
    Start(GatesOff(1));
    StartRun();
    LoseEveryBall();
    ASSERT_TRUE(SecondChanceShown());
    LookAway();
    EXPECT_TRUE(SecondChanceShown());
    EXPECT_FALSE(PauseShown()) << "the offer's frozen field is no run to pause";
    ClickWhenSettled("OneMoreChanceButton");
    RunSeconds(0.5);
    ASSERT_TRUE(Layer().ShowingNow());
    LookAway();
    EXPECT_FALSE(PauseShown()) << "nothing runs under the video";
    EXPECT_EQ(Engine().TimeScale(), 0.0f);

    Layer().EndVideo(platform::AdOutcome::Finished);
    RunSeconds(0.2);
    EXPECT_EQ(Manager().gameState, GameState::game);
    ASSERT_TRUE(PauseShown()) << "the run comes back paused";
    EXPECT_EQ(Engine().TimeScale(), 0.0f);
    const std::vector<float> frozen = BallXs();
    RunSeconds(3.0);
    EXPECT_EQ(BallXs(), frozen) << "nothing moves under the pause screen";
    EXPECT_EQ(BallsManager::instance->ballsList.size(), frozen.size()) << "and nothing dies";

    ClickWhenSettled("CloseButton");
    RunSeconds(1.0);
    EXPECT_EQ(Engine().TimeScale(), 1.0f);
    EXPECT_NE(BallXs(), frozen) << "closing the pause plays on";
}

TEST_F(AdsFlow, AnUnansweredSecondChanceIsDeclinedAfterItsCountdown) {
    Start(GatesOff(1));
    StartRun();
    LoseEveryBall();
    ASSERT_TRUE(SecondChanceShown());
    // The countdown runs out although play stands still. The time scale must be back at 1
    // afterwards, or the game would stay frozen after game over.
    RunSeconds(8.5);
    EXPECT_FALSE(SecondChanceShown());
    EXPECT_EQ(Manager().gameState, GameState::gameover);
    EXPECT_EQ(Engine().TimeScale(), 1.0f);
}

TEST_F(AdsFlow, TheGetCoinsVideoPaysOnceWithinItsRange) {
    // With X = 1000 the first game over still brings an interstitial, and no other one follows in
    // this test.
    Start(GatesOff(1000));
    StartRun();
    Manager().oneMoreChanceUsed = true;
    LoseEveryBall();
    // The first game over brings the one interstitial of a thousand; out of the way after its countdown.
    RunSeconds(5.1);
    ScenarioRunner::ClickObjectNamed("CloseAdButton");
    RunSeconds(0.5);
    ASSERT_FALSE(Layer().ShowingNow());
    // Read after the game over, so the difference holds only what the video pays.
    const int before = ScoreHandler::instance->specialPoints;
    ScenarioRunner::ClickObjectNamed("GetCoinButton");
    RunSeconds(0.2);
    ASSERT_TRUE(Layer().ShowingNow());
    RunSeconds(3.5);  // the test video runs 3 s
    EXPECT_FALSE(Layer().ShowingNow());
    const int gained = ScoreHandler::instance->specialPoints - before;
    EXPECT_GE(gained, 75);
    EXPECT_LE(gained, 99);
    // Two more seconds would reveal a second, late payment.
    RunSeconds(2.0);
    EXPECT_EQ(ScoreHandler::instance->specialPoints - before, gained) << "paid once";
    EXPECT_FALSE(GUIManager::instance->gameOverGUI->GetCoinButton->Owner().ActiveSelf());
}

TEST_F(AdsFlow, TheBotGetsThroughSecondChancesInterstitialsAndNewRuns) {
    // The bot plays too well to lose on its own in a short test: its runs are ended for it.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeded before Start, so that building the scene draws from the same sequence and a
        // failing seed can be repeated.
        platform::Random::Shared().Seed(seed);
        Start(GatesOff(1), false, true);
        Manager().StartGame();
        int losses = 0;
        for (double t = 0.0; t < 150.0; t += 10.0) {
            RunSeconds(10.0);
            // Ends a run only when the bot is really playing. With an offer, an ad or the game
            // over screen up, the step is left to the bot to find its way on. At least 6 of the 15
            // steps must end a run.
            if (Manager().gameState == GameState::game && !SecondChanceShown() && !Layer().ShowingNow()) {
                LoseEveryBall();
                ++losses;
            }
        }
        EXPECT_GE(losses, 6);
        EXPECT_GE(AdNetworks::rewardedShown, 2) << "second chances taken";
        EXPECT_GE(AdNetworks::interstitialsShown, 2) << "interstitials met";
        EXPECT_GE(ScoreHandler::instance->numberOfGames, 3) << "new runs started";
        // An interstitial may be up when the time ends, as long as its countdown still runs. Only
        // one that could already be closed means that the bot is stuck.
        EXPECT_FALSE(Layer().ShowingNow() && Layer().ShowingNow()->closeIn <= 0.0 &&
                     Layer().ShowingNow()->format == AdFormat::Interstitial)
            << "an interstitial left open";
        driver_.reset();
    }
}

}  // namespace
}  // namespace vellix
