#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/balls/Ball.h"
#include "game/feedback/IncreasePointEffect.h"
#include "game/feedback/SoundsManager.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/screens/GUIManager.h"
#include "game/screens/InGameGUI.h"
#include "game/services/AdNetworks.h"
#include "game/services/Leaderboard.h"
#include "platform/core/Rgba.h"
#include "platform/core/Runtime.h"
#include "platform/core/Vec3.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Sprite.h"

namespace vellix::testing {

/// A preference store that remembers which keys were written, in order, and can refuse writes.
class RecordingPrefsStore : public platform::PrefsStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue = 0) const override;
    void SetInt64(const std::string& key, std::int64_t value) override;
    void SetString(const std::string& key, std::string value) override;
    void SetBatch(const std::vector<platform::PrefsEntry>& entries) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    std::vector<platform::PrefsEntry> AllEntries() const override;

    /// Keys written so far, one entry per write.
    std::vector<std::string> writes;
    /// While on, every write throws PrefsWriteError and changes nothing.
    bool failWrites = false;
    /// Number of writes of key.
    int WriteCount(const std::string& key) const;

private:
    void RefuseIfFailing() const;
    std::map<std::string, platform::PrefsValue> values_;
};

/// Calls into the subsystems that the play loop only reaches through their single instances,
/// in the order they were made.
std::vector<std::string>& Calls();

class RecordingSounds : public SoundsManager {
public:
    void PlayGameOverSound() override { Calls().push_back("PlayGameOverSound"); }
    void PlaySpecialPoint() override { Calls().push_back("PlaySpecialPoint"); }
    void PlayBallBounce() override { Calls().push_back("PlayBallBounce"); }
    void PlayBallReturn() override { Calls().push_back("PlayBallReturn"); }
    void PlayBallShot() override { Calls().push_back("PlayBallShot"); }
};

class RecordingGUIManager : public GUIManager {
public:
    void ShowInGameGUI() override { Calls().push_back("ShowInGameGUI"); }
    void ShowGameOverGUI() override { Calls().push_back("ShowGameOverGUI"); }
};

class RecordingInGameGUI : public InGameGUI {
public:
    void OnDisable() override { Calls().push_back("InGameGUI hidden"); }
};

class RecordingAds : public AdNetworks {
public:
    void ShowBanner() override { Calls().push_back("ShowBanner"); }
    void HideBanner() override { Calls().push_back("HideBanner"); }
    void ShowInterstitial() override { Calls().push_back("ShowInterstitial"); }
};

class RecordingLeaderboard : public Leaderboard {
public:
    void reportScore(std::int64_t score) override { Calls().push_back("reportScore " + std::to_string(score)); }
};

class RecordingPowerupSpawner : public PowerupSpawner {
public:
    void SpawnRandomPowerup() override { Calls().push_back("SpawnRandomPowerup"); }
};

class RecordingPointEffect : public IncreasePointEffect {
public:
    void ActivateEffect(int value, platform::Rgba col, bool doubleSize) override;
    platform::Rgba lastColour;
};

/// Where the small test scene puts things, in world units.
struct GameSceneLayout {
    platform::Vec3 spawnPoint{1.5f, 4.0f};
    float deathZoneY = -4.0f;
    platform::Vec3 backCapturePoint{-2.6f, 3.0f};
    /// Path points from the firing position (entry 0) leftwards, 0.2 apart.
    int pathPointCount = 3;
    platform::Vec3 firingPosition{-2.0f, 3.0f};
    platform::Vec3 barPosition{0.0f, -3.2f};
    platform::Vec3 returnZonePosition{2.5f, 0.0f};
    /// Return path points up the right edge, 0.3 apart.
    int returnPointCount = 2;
    /// Gravity; zero keeps balls where tests put them.
    platform::Vec2 gravity{0.0f, 0.0f};
};

/// The objects of the small test scene.
struct GameSceneParts {
    platform::SceneObject* gameManager = nullptr;
    platform::SceneObject* shooter = nullptr;
    platform::SceneObject* bar = nullptr;
    platform::SceneObject* returnZone = nullptr;
    platform::SceneObject* spawnPoint = nullptr;
    platform::SceneObject* deathZone = nullptr;
    std::vector<platform::SceneObject*> pathPoints;
    std::vector<platform::SceneObject*> returnPoints;
};

/// The level colours of the test scene: three, told apart by their red channel.
const std::vector<platform::Rgba>& TestLevelColours();
/// The sprite the test scene gives every ball.
platform::SpriteRef TestBallSprite();

/// Names the ball layers and registers the "BallParticle" and "HitParticle" templates.
void RegisterBallResources();
/// Builds a small version of the game scene: game manager (manager, hub, scores, colours,
/// population), launcher with automatic fire, bar, return zone with its path, spawn point and
/// death zone, and the recording stand-ins of the later subsystems.
GameSceneParts BuildGameScene(platform::Scene& scene, const GameSceneLayout& layout = {});

/// A fresh engine, input, preference store and call log for each test; BuildScene() makes the
/// small game scene in it.
class GameFixture : public ::testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    /// Builds the scene and runs its first frame (creation and first-frame calls).
    void BuildScene(const GameSceneLayout& layout = {}, bool withPhysics = false);
    /// Cancels the starting batch of 50 balls so a test can place its own.
    void StopStartingBatch();
    /// Builds a ball and lists it as live, as the spawn routine does.
    std::shared_ptr<Ball> AddBall(const platform::Vec3& position, int level = 1);
    /// Runs frames of 1/60 s.
    void RunFrames(int count) { engine->RunFrames(count); }
    /// Frames in seconds of game time at the fixed step (rounded to the nearest frame).
    static int Frames(double seconds);

    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime;
    std::unique_ptr<platform::Engine> engine;
    RecordingPrefsStore* prefs = nullptr;
    GameSceneParts parts;
};

}  // namespace vellix::testing
