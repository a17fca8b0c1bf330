#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"
#include "game/feedback/SoundLibrary.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/ScreensBuilder.h"
#include "game/services/Leaderboard.h"
#include "game/services/RewardedVideoAds.h"
#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineModule.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/scene/Ref.h"

namespace vellix::testing {

/// Counts the plays of each clip: every temporary source of the sounds manager, seen once, right
/// after the buttons have been routed in each frame. So a click that is followed by a scene
/// reload in the same frame still counts.
class SoundPlayProbe : public platform::EngineModule {
public:
    void Simulate(platform::Engine& engine, float scaledDelta) override;
    /// Plays of that effect since the last Reset().
    int Plays(SoundEffect effect) const;
    void Reset();

private:
    std::vector<platform::Ref<platform::SceneObject>> seen_;
    std::map<std::string, int> plays_;
};

/// Reports counted instead of sent.
class CountingLeaderboard : public Leaderboard {
public:
    void reportScore(std::int64_t score) override;
    static inline int reports = 0;
};

/// Keeps the callback of the last video asked for, to play its outcome later.
class ScriptedRewardedVideos : public RewardedVideoAds {
public:
    void ShowRewardedAd(ResultCallback callback) override;
    int GetCoinsToRewardOnVideoWatched() override { return kCoins; }
    bool IsVideoReady() const override { return videoReady; }
    /// Whether a video is ready to play (none at each Load).
    static inline bool videoReady = false;
    static constexpr int kCoins = 80;
    static inline int requests = 0;
    static inline ResultCallback lastCallback;
};

/// The screens and sound of the game scene over a bare game manager (state, events and scores),
/// on the real pointer path and the silent audio backend, with an in-memory preference store.
/// The store starts with the tutorial already seen, so that a run starts without it, unless a
/// test asks for a fresh install.
class ScreensFixture : public ::testing::Test {
public:
    enum class Stage { Menu, Run, Paused, Tutorial, GameOver };

    ScreensFixture();
    ~ScreensFixture() override;

    /// Starts over: a new preference store (the tutorial seen, unless a fresh install), sound on,
    /// time running, and the scene built (or rebuilt) with its first frame run.
    void Load(bool freshInstall = false);
    /// Brings the game to a stage the way a player does, from the menu.
    void Reach(Stage stage);

    /// Clicks the active button of that name at its centre, through the pointer path (a press
    /// frame and a release frame).
    void Click(const std::string& name);
    /// Runs frames until the button of that name has popped in (as a player waits for a screen to
    /// appear), at most its entrance time plus two frames; a button still moving fails the test.
    /// Returns the frames run.
    int WaitUntilSettled(const std::string& name);
    /// Presses and releases a key (two frames).
    void PressKey(platform::Key key);
    void RunFrames(int count) { engine->RunFrames(count); }

    /// True when a screen (or any object) of that name is active.
    bool Showing(const std::string& name) const;
    static VellixGameManager::GameState State() { return VellixGameManager::instance->gameState; }
    static float TimeScale() { return platform::Time::TimeScale(); }

    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime;
    std::unique_ptr<platform::Engine> engine;
    platform::MemoryPrefsStore* prefs = nullptr;
    SoundPlayProbe* sounds = nullptr;
    /// What the last build of the scene made.
    BuiltScreens screens;

private:
    bool loaded_ = false;
};

}  // namespace vellix::testing
