/*
 * Builds the game scene for the screen tests and drives it as a player would. The constructor sets
 * up one engine and registers the scene builder; Load() then puts the static state back, installs
 * a new preference store and builds or rebuilds the scene, so it has to come before any click, key
 * or stage. Clicks wait for the button to stop moving, go through the pointer path and run the
 * frames that let the screens react. Meanwhile a probe module counts sounds by watching the
 * children of the sounds manager.
 */
#include "ScreensFixture.h"

#include <cmath>

#include "game/screens/effects/GUICanvas.h"

#include <algorithm>

#include "app/ScenarioRunner.h"
#include "game/feedback/SoundsManager.h"
#include "game/gameflow/GameEventsCollection.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/art/ScreenArt.h"
#include "game/scene/PlayLinks.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/Prefs.h"
#include "platform/window/Application.h"
#include "platform/ui/Button.h"  // UiModule.h reads Ref<Button> inline
#include "platform/ui/UiModule.h"

namespace vellix::testing {

using platform::SceneObject;

// --- SoundPlayProbe -----------------------------------------------------------------------------

void SoundPlayProbe::Simulate(platform::Engine& /*engine*/, float /*scaledDelta*/) {
    const SoundsManager* manager = SoundsManager::instance.Get();
    if (!manager) return;
    for (SceneObject* child : manager->Owner().Children()) {
        // A source that lives for many frames is found again in each of them; the list of those
        // already seen makes it count once.
        const bool known = std::any_of(seen_.begin(), seen_.end(), [child](const auto& ref) { return ref == child; });
        if (known) continue;
        seen_.emplace_back(child);
        ++plays_[child->Name()];
    }
}

int SoundPlayProbe::Plays(SoundEffect effect) const {
    // Plays are keyed by object name, so this relies on each source being named after its clip
    // plus "_AudioSource". A source named otherwise reads as 0 plays, not as an error.
    const auto found = plays_.find(SoundLibrary::Shared().Effect(effect)->Name() + "_AudioSource");
    return found == plays_.end() ? 0 : found->second;
}

// Only the counts go. The seen sources stay listed, so one still sounding after a reset is not
// counted as a new play.
void SoundPlayProbe::Reset() { plays_.clear(); }

// --- Stand-ins ----------------------------------------------------------------------------------

void CountingLeaderboard::reportScore(std::int64_t /*score*/) { ++reports; }

void ScriptedRewardedVideos::ShowRewardedAd(ResultCallback callback) {
    ++requests;
    lastCallback = std::move(callback);
}

// --- ScreensFixture -----------------------------------------------------------------------------

namespace {

void BuildTestScene(platform::Scene& scene, BuiltScreens& screens) {
    SceneObject* manager = scene.CreateObject("GameManager");
    manager->AddComponent<VellixGameManager>();
    manager->AddComponent<GameEventsCollection>();
    manager->AddComponent<ScoreHandler>();
    // The leaderboard keeps one copy across reloads, so it has a root object of its own.
    scene.CreateObject("Leaderboard")->AddComponent<CountingLeaderboard>();
    scene.CreateObject("Services")->AddComponent<ScriptedRewardedVideos>();
    // This writes through to the fixture's member, so after a reload the tests see the new screens
    // and not those of the scene before.
    screens = BuildScreens(scene, ScreenArt::Shared());
    SetShopAvailable(screens, true);
    PlayLinks::Connect();
}

}  // namespace

ScreensFixture::ScreensFixture() {
    engine = std::make_unique<platform::Engine>();
    engine->AddModule(std::make_unique<platform::InputModule>());
    engine->AddModule(std::make_unique<platform::UiModule>());
    // The probe has to follow the UI module to see the sources that a click has just made. The
    // engine owns it; the pointer kept here is good only as long as the engine.
    sounds = engine->AddModule(std::make_unique<SoundPlayProbe>());
    engine->AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
    engine->SetSceneBuilder([this](platform::Scene& scene) { BuildTestScene(scene, screens); });
}

ScreensFixture::~ScreensFixture() {
    // The engine goes first, while the members its scene builder refers to still exist. The
    // statics are cleared after it, so no callback or mute reaches the next test.
    engine.reset();
    ScriptedRewardedVideos::lastCallback = nullptr;
    SoundsManager::audioEnabled = true;
}

void ScreensFixture::Load(bool freshInstall) {
    // Statics outlive a scene reload, so they are put back by hand, and before the build, which
    // may already read them.
    platform::Time::SetTimeScale(1.0f);
    SoundsManager::audioEnabled = true;
    platform::AudioListener::SetVolume(1.0f);
    CountingLeaderboard::reports = 0;
    ScriptedRewardedVideos::requests = 0;
    ScriptedRewardedVideos::lastCallback = nullptr;
    ScriptedRewardedVideos::videoReady = false;
    auto store = std::make_unique<platform::MemoryPrefsStore>();
    // Taken before the move, which hands the store over and leaves the local pointer empty. Each
    // Load() replaces it, so a pointer copied from an earlier one must not be kept.
    prefs = store.get();
    platform::Prefs::Use(std::move(store));
    if (!freshInstall) prefs->SetInt("TUTORIALSHOWN", 1);
    if (loaded_) {
        engine->RequestSceneReload();
    } else {
        engine->LoadScene();
        loaded_ = true;
    }
    RunFrames(1);
    sounds->Reset();
}

void ScreensFixture::Reach(Stage stage) {
    if (stage == Stage::Menu) return;
    Click("PlayButton");
    if (stage == Stage::Paused) Click("PauseButton");
    if (stage == Stage::Tutorial) Click("TutorialButton");
    if (stage == Stage::GameOver) {
        VellixGameManager::instance->GameOver(0.0f);
        RunFrames(2);
    }
}

void ScreensFixture::Click(const std::string& name) {
    WaitUntilSettled(name);
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(ScenarioRunner::ClickObjectNamed(name)) << name;
    RunFrames(2);
}

int ScreensFixture::WaitUntilSettled(const std::string& name) {
    const platform::SceneObject* object = ScenarioRunner::FindClickable(name);
    if (!object) return 0;  // the click reports it
    const float step = engine->FixedFrameStep();
    // An entrance of 0.34 s at a step of 1/60 s takes 20.4 frames, rounded up to 21, so the limit
    // is 23. Without a limit a button that never settles would hang the test.
    const int limit = static_cast<int>(std::ceil(GUICanvas::EntranceSeconds(*object) / step)) + 2;
    int frames = 0;
    while (frames < limit && GUICanvas::InTransition(*object)) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(GUICanvas::InTransition(*object)) << name << " still moves after " << frames << " frames";
    return frames;
}

void ScreensFixture::PressKey(platform::Key key) {
    platform::Input::QueueKeyDown(key);
    platform::Input::QueueKeyUp(key);
    RunFrames(2);
}

bool ScreensFixture::Showing(const std::string& name) const { return engine->ActiveScene().Find(name) != nullptr; }

}  // namespace vellix::testing
