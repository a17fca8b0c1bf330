#include "app/RunRecording.h"

#include <memory>
#include <random>

#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/replay/RunDigest.h"
#include "game/screens/GUIManager.h"
#include "game/screens/GameOverGUI.h"
#include "game/screens/TutorialGUI.h"
#include "game/services/GameSettings.h"
#include "game/services/OnlineBoard.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/ReplayCodec.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/scene/SceneObject.h"

#ifndef VELLIX_VERSION
#define VELLIX_VERSION "unknown"
#endif

namespace vellix {
namespace {

/// Raised whenever the rules of play change in a way that plays a recorded run differently.
constexpr int kSimulationRevision = 2;

/// Preference values that change a run or its look: whole numbers, then texts.
constexpr const char* kIntPrefs[] = {"TUTORIALSHOWN", "HIGHSCORE", "SPECIALPOINTS"};
constexpr const char* kTextPrefs[] = {"SHOPITEMTOUSE", "BOUGHTITEMS"};

bool GameOverScreenShown() {
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (!manager || manager->gameState != VellixGameManager::GameState::gameover) return false;
    const GUIManager* gui = GUIManager::instance.Get();
    const GameOverGUI* screen = gui ? gui->gameOverGUI.Get() : nullptr;
    return screen && screen->Owner().ActiveInHierarchy();
}

std::int64_t RunScore() {
    const ScoreHandler* scores = ScoreHandler::instance.Get();
    return scores ? scores->score : 0;
}

std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

RunRecording::RunRecording(std::optional<std::uint64_t> firstSeed, std::optional<std::filesystem::path> folder)
    : nextSeed_(firstSeed), folder_(std::move(folder)) {}

std::string RunRecording::SimulationVersion() {
    // One name for both builds: WebAssembly's floats round as the desktop's SSE does, and its libm
    // has given the same results on every run compared (the web checks play runs recorded under
    // Node with the desktop build, every checkpoint matching), so the desktop's workers verify the
    // browser's runs too.
    return std::string("vellix ") + VELLIX_VERSION + " rules " + std::to_string(kSimulationRevision);
}

std::vector<std::pair<std::string, std::string>> RunRecording::CurrentSettings() {
    std::vector<std::pair<std::string, std::string>> settings;
    const platform::PrefsStore& prefs = platform::Prefs::Store();
    for (const char* key : kIntPrefs) {
        if (prefs.HasKey(key)) settings.emplace_back(std::string("int:") + key, std::to_string(prefs.GetInt(key, 0)));
    }
    for (const char* key : kTextPrefs) {
        if (prefs.HasKey(key)) settings.emplace_back(std::string("text:") + key, prefs.GetString(key, ""));
    }
    settings.emplace_back("tutorialOnFirstRun", TutorialGUI::showOnFirstRun ? "1" : "0");
    settings.emplace_back("levelMarks", GameSettings::LevelMarks() ? "1" : "0");
    return settings;
}

void RunRecording::AddTo(platform::Engine& engine) {
    platform::ReplayRecorder::Hooks hooks;
    hooks.digest = &RunDigest::Compute;
    hooks.runOver = &GameOverScreenShown;
    hooks.score = &RunScore;
    hooks.finished = [this](platform::Replay&& replay) { Save(std::move(replay)); };
    recorder_ = engine.AddModule(std::make_unique<platform::ReplayRecorder>(std::move(hooks)));
}

void RunRecording::SceneBuilding() {
    // A fresh seed for every scene, drawn from the last one's stream when there was one, so a
    // seeded program plays the same runs every time and each run starts from a known seed.
    const std::uint64_t seed = nextSeed_ ? *nextSeed_ : FreshSeed();
    platform::Random::Shared().Seed(seed);
    nextSeed_ = platform::Random::Shared().NextSeed();
    platform::Random::Shared().Seed(seed);
    if (!recorder_) return;
    const platform::Engine::ClockState clock = platform::Engine::Current().Clock();
    platform::Replay replay;
    replay.simulationVersion = SimulationVersion();
    replay.seed = seed;
    replay.scaledTime = clock.scaledTime;
    replay.unscaledTime = clock.unscaledTime;
    replay.startFrame = clock.frameCount;
    replay.timeScale = clock.timeScale;
    replay.settings = CurrentSettings();
    recorder_->BeginTape(std::move(replay));
}

void RunRecording::Stop() {
    if (!recorder_) return;
    // Only a run in progress is kept; a tape of the menu after a run would hide that run.
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (manager && manager->gameState == VellixGameManager::GameState::game) recorder_->FinishNow();
    else recorder_->AbandonTape();
}

void RunRecording::Save(platform::Replay&& replay) {
    if (folder_) {
        std::string error;
        const bool best = replay.runOver && BeatsBest(replay);
        if (!platform::ReplayFile::Write(*folder_ / kLastFile, replay, error)) {
            platform::Log::Warning("The run's replay was not kept: " + error);
        } else if (best && !platform::ReplayFile::Write(*folder_ / kBestFile, replay, error)) {
            platform::Log::Warning("The best run's replay was not kept: " + error);
        }
    }
    AttachToOnlineScore(replay);
    last_ = std::move(replay);
}

void RunRecording::AttachToOnlineScore(const platform::Replay& replay) {
    // A finished run's score went to the online board's outbox as the game-over screen came up,
    // in this very frame; the board takes it only with the replay that proves it.
    platform::BoardClient* online = OnlineBoard::Client();
    if (!replay.runOver || online == nullptr) return;
    online->AttachReplay(replay.finalScore, platform::ReplayCodec::Encode(replay));
}

bool RunRecording::BeatsBest(const platform::Replay& replay) const {
    platform::ReplayCodec::DecodeError error;
    const auto best = platform::ReplayFile::Read(*folder_ / kBestFile, error);
    // A best run that cannot be read, or that this game no longer plays, gives way.
    return !best || best->simulationVersion != replay.simulationVersion || replay.finalScore > best->finalScore;
}

}  // namespace vellix
