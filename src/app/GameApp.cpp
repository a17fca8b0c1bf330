#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>

#include "app/Bot.h"
#include "app/ReplayPlayback.h"
#include "app/RunActions.h"
#include "app/RunRecording.h"
#include "game/art/GameSprites.h"
#include "platform/setup/EngineSetup.h"
#include "app/FrameTimeHistogram.h"
#include "platform/window/HeadlessDriver.h"
#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "app/WebExports.h"
#include "platform/window/WindowDriver.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/scene/GameScene.h"
#include "game/art/WindowIcon.h"
#include "game/screens/MainMenuGUI.h"
#include "game/screens/TutorialGUI.h"
#include "game/services/AdNetworks.h"
#include "game/services/OnlineBoard.h"
#include "game/services/SocialSettings.h"
#include "game/powerups/PowerupStatistics.h"
#include "game/stats/RunStatistics.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/DataFile.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/render/SpriteFactory.h"
#include "platform/services/AdLayer.h"
#include "platform/services/HouseAdProvider.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/TestAdProvider.h"
#include "platform/window/Application.h"

namespace vellix {

using nlohmann::json;
using platform::EngineSetup;
using platform::HeadlessDriver;
using platform::WindowDriver;

namespace {

// Without --seconds this is also the upper limit of a headless run that never reaches game over.
constexpr double kDefaultHeadlessSeconds = 120.0;
// A headless run stops this long after game over, once the game-over screen is up.
constexpr double kSecondsAfterGameOver = 3.0;
/// Side of the window icon, pixels (window managers scale it to what they show).
constexpr int kWindowIconSide = 64;
/// The player's data folder is "vellix" under the XDG data home, unless VELLIX_DATA_DIR names another.
const platform::DataDirectory::Owner kDataOwner{"vellix", "VELLIX_DATA_DIR"};

/// Watches for the moment the state becomes gameover.
class GameOverWatch : public platform::EngineModule {
public:
    // Only the first game over is recorded. If play goes on after it, for instance through a
    // second chance, a later game over does not move the time.
    void EndFrame(platform::Engine& engine) override {
        const VellixGameManager* manager = VellixGameManager::instance.Get();
        if (!gameOverAt && manager && manager->gameState == VellixGameManager::GameState::gameover) {
            gameOverAt = engine.UnscaledTime();
        }
    }
    std::optional<double> gameOverAt;
};

/// Times each frame's work in a window run, from its first step to its end (the wait for the next
/// frame left out), as a headless run times its frames.
class FrameTimeWatch : public platform::EngineModule {
public:
    void BeginFrame(platform::Engine&) override { began_ = std::chrono::steady_clock::now(); }
    void EndFrame(platform::Engine&) override {
        frameMs.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began_).count());
    }
    FrameTimeHistogram frameMs;

private:
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

/// What the run did, from the scene as it is at its end.
RunSummary Summarize(const GameOverWatch& watch, const FrameTimeHistogram& frameMs) {
    RunSummary summary;
    if (const ScoreHandler* score = ScoreHandler::instance.Get()) {
        summary.score = score->score;
        summary.highScore = score->highScore;
        summary.lifetimeScore = score->lifetimeScore;
    }
    const RunStatistics& statistics = RunStatistics::Current();
    summary.shots = statistics.shots;
    summary.returns = statistics.returns;
    summary.barHits = statistics.barHits;
    summary.deathsFall = statistics.deathsFall;
    summary.deathsTimer = statistics.deathsTimer;
    if (const BallsManager* balls = BallsManager::instance.Get()) summary.ballsAlive = balls->ballsList.size();
    summary.gameOverAt = watch.gameOverAt;
    summary.frames = frameMs.Count();
    summary.frameMsMedian = frameMs.Quantile(0.5);
    summary.frameMsP99 = frameMs.Quantile(0.99);
    return summary;
}

// No path and a script that fails to load both give nothing, so the run goes on without a script;
// only the failure is logged.
std::optional<ScenarioScript> LoadScript(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::string error;
    std::optional<ScenarioScript> script = ScenarioScript::Load(*path, error);
    if (!script) platform::Log::Error("Scenario script " + *path + " not used: " + error);
    return script;
}

/// The game scene with its physics and audio, and in front of the input the scenario runner
/// and the bot when asked for; `runner` is told where the runner went.
/// The ad layer of a run: the provider chosen (none with "off"), its pacing of the close button
/// from the settings file; headless runs wait for its worker so that they play the same every time.
std::unique_ptr<platform::AdLayer> MakeAdLayer(const std::string& choice, bool headless) {
    if (choice == "off") return nullptr;
    const platform::SettingsFile& settings = platform::SettingsFile::Shared();
    platform::AdLayer::Settings layer;
    layer.closeButtonSeconds = settings.Number("ads.closeButtonSeconds", 5.0, 0.0, 60.0);
    layer.waitForWorker = headless;
    std::unique_ptr<platform::AdProvider> provider;
    if (choice == "house")
        provider = std::make_unique<platform::HouseAdProvider>(settings.Number("ads.videoSeconds", 10.0, 1.0, 120.0));
    else provider = std::make_unique<platform::TestAdProvider>();
    return std::make_unique<platform::AdLayer>(std::move(provider), layer);
}

EngineSetup GameSetup(const std::optional<ScenarioScript>& script, bool bot, platform::AudioOutput audio,
                      ScenarioRunner** runner, std::string ads, bool headless, RunRecording& recording) {
    EngineSetup setup;
    setup.buildScene = [&recording](platform::Scene& scene) {
        recording.SceneBuilding();
        GameScene::Build(scene);
    };
    setup.prepareArt = [] {
        GameSprites::GenerateAll();
        platform::SpriteFactory::SoftDot();
    };
    setup.addInputSources = [&script, bot, runner](platform::Engine& engine) {
        if (script) {
            ScenarioRunner::Actions actions{&RunActions::StartRunFromMenu,
                                            [](const std::string& file) { StateDump::WriteTo(file); },
                                            &RunActions::PlacePowerup};
            *runner = engine.AddModule(std::make_unique<ScenarioRunner>(*script, actions));
        }
        if (bot) engine.AddModule(std::make_unique<Bot>());
    };
    setup.addSimulation = [audio, ads, headless](platform::Engine& engine) {
        engine.AddModule(std::make_unique<platform::PhysicsModule>());
        engine.AddModule(std::make_unique<platform::AudioModule>(audio));
        if (auto layer = MakeAdLayer(ads, headless)) engine.AddModule(std::move(layer));
    };
    return setup;
}

}  // namespace

// A run without a game over keeps its "gameOverAt" key with the value null, so readers find the
// same keys in every summary.
json RunSummary::ToJson() const {
    return {{"score", score},
            {"highScore", highScore},
            {"lifetimeScore", lifetimeScore},
            {"shots", shots},
            {"returns", returns},
            {"barHits", barHits},
            {"deathsFall", deathsFall},
            {"deathsTimer", deathsTimer},
            {"ballsAlive", ballsAlive},
            {"gameOverAt", gameOverAt ? json(*gameOverAt) : json(nullptr)},
            {"frames", frames},
            {"frameMsMedian", frameMsMedian},
            {"frameMsP99", frameMsP99}};
}

std::string RunSummary::ToText() const {
    std::ostringstream text;
    text << "Vellix headless run\n"
         << "  score " << score << "  (best " << highScore << ", lifetime " << lifetimeScore << ")\n"
         << "  shots " << shots << ", returns " << returns << ", bar hits " << barHits << "\n"
         << "  deaths: " << deathsFall << " fell, " << deathsTimer << " timed out; " << ballsAlive << " balls alive\n"
         << "  game over: " << (gameOverAt ? std::to_string(*gameOverAt) + " s" : std::string("not reached")) << "\n"
         << "  " << frames << " frames, median " << frameMsMedian << " ms, p99 " << frameMsP99 << " ms\n";
    return text.str();
}

// The bot implies a started run. It is settled here, not in the parser, so it also holds for
// options that do not come from the command line.
GameApp::GameApp(GameOptions options) : options_(std::move(options)) {
    if (options_.bot) options_.start = true;
}

void GameApp::OpenPreferences() {
    const auto directory = platform::DataDirectory::Resolve(
        kDataOwner,
        options_.dataDirectory ? std::optional<std::filesystem::path>(*options_.dataDirectory) : std::nullopt);
    // The player's files are theirs alone: a folder the game makes is 0700.
    if (std::string why; !platform::DataFile::MakePrivateFolder(directory, why)) {
        platform::Log::Error("Data folder " + directory.string() + " cannot be made (" + why +
                             "); nothing is saved this session");
    }
    platform::Prefs::Use(platform::SqlitePrefsStore::Open(platform::DataDirectory::PrefsFile(directory)));
    platform::SettingsFile::Use(platform::SettingsFile::Load(platform::SettingsFile::InDirectory(directory)));
    platform::ScoreTable::Use(platform::ScoreTable::Open(platform::ScoreTable::InDirectory(directory)));
    platform::DataDirectory::Use(directory);
    if (options_.seed) SocialSettings::KeepDefaultNameFromSeed(*options_.seed);
    platform::BoardClientOptions board;
    if (options_.boardUrl) board.url = *options_.boardUrl;
    // Every run is recorded: a finished run's score waits a moment for its replay, which a board
    // that verifies scores takes it with.
    board.replayWait = std::chrono::seconds(30);
    OnlineBoard::Start(directory, std::move(board));
    StartClock();
    dataFolder_ = directory;
}

std::optional<std::filesystem::path> GameApp::ReplayFolder() const {
    if (!dataFolder_) return std::nullopt;
    return *dataFolder_ / "replays";
}

void GameApp::StartClock() const {
    if (!options_.clock) return;
    // The clock keeps pace with the game's own time, so a fast headless run ages it as it plays.
    platform::DeviceClock::StartAt(
        *options_.clock, [] { return platform::Engine::Exists() ? platform::Engine::Current().UnscaledTime() : 0.0; });
}

int GameApp::Run() {
    // A replay plays on stores of its own: the data folder is not opened, so nothing in it changes.
    if (options_.replay) return ReplayPlayback::RunFile(*options_.replay, options_.headless, options_.json);
    OpenPreferences();
    if (options_.seed) platform::Random::Shared().Seed(*options_.seed);
    int code = 0;
    if (options_.headless) {
        PrintSummary(RunHeadless());
        code = ExitCode();
    } else {
        code = RunWindowed();
    }
    // Waiting scores stay in the outbox for the next start.
    OnlineBoard::Stop();
    return code;
}

int GameApp::ExitCode() const { return outputFailed_ ? kOutputFailedExitCode : 0; }

// Prints to standard output even when an output file failed; the failure shows in the exit code.
void GameApp::PrintSummary(const RunSummary& summary) const {
    if (options_.json) std::printf("%s\n", summary.ToJson().dump().c_str());
    else std::printf("%s", summary.ToText().c_str());
}

RunSummary GameApp::RunHeadlessWithStore() {
    OpenPreferences();
    return RunHeadless();
}

RunSummary GameApp::RunHeadless() {
    if (options_.seed) platform::Random::Shared().Seed(*options_.seed);
    RunStatistics::Reset();
    PowerupStatistics::Reset();
    TutorialGUI::showOnFirstRun = options_.firstRun;
    const std::optional<ScenarioScript> script = LoadScript(options_.script);
    GameOverWatch* watch = nullptr;
    ScenarioRunner* runner = nullptr;
    AdNetworks::ResetProcessCounters();
    RunRecording recording(options_.seed, ReplayFolder());
    EngineSetup setup = GameSetup(script, options_.bot, platform::AudioOutput::Silent, &runner,
                                  options_.ads.value_or("test"), true, recording);
    setup.addOverlays = [&watch, &recording](platform::Engine& engine) {
        watch = engine.AddModule(std::make_unique<GameOverWatch>());
        recording.AddTo(engine);
    };

    HeadlessDriver driver(HeadlessDriver::Settings{540, 960, options_.screenshot.has_value()});
    driver.Start(setup);
    platform::Engine& engine = driver.GetEngine();
    if (options_.start) RunActions::StartRunFromMenu();

    const double seconds = options_.seconds.value_or(kDefaultHeadlessSeconds);
    FrameTimeHistogram frameMs;
    while (engine.UnscaledTime() < seconds - 1e-9) {
        const auto began = std::chrono::steady_clock::now();
        driver.RunFrames(1);
        frameMs.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        // The menu's quit button, or Escape on the menu.
        if (platform::Application::QuitRequested()) break;
        const bool scriptDone = !runner || runner->Finished();
        if (watch->gameOverAt && scriptDone && !options_.seconds &&
            engine.UnscaledTime() > *watch->gameOverAt + kSecondsAfterGameOver) {
            break;
        }
    }

    recording.Stop();
    lastReplay_ = recording.Last();
    if (options_.screenshot && !driver.SaveScreenshot(*options_.screenshot)) outputFailed_ = true;
    if (options_.dumpState && !StateDump::WriteTo(*options_.dumpState)) outputFailed_ = true;

    return Summarize(*watch, frameMs);
}

int GameApp::RunWindowed() {
    WindowDriver::Settings window;
    window.width = options_.windowWidth;
    window.height = options_.windowHeight;
#ifdef __EMSCRIPTEN__
    // The browser runs the loop after main has returned: the driver lives on the heap for good.
    WindowDriver& driver = *new WindowDriver(window);
    WebExports::UseDriver(&driver);
#else
    WindowDriver driver(window);
#endif
    driver.SetIcon(WindowIcon::Draw(kWindowIconSide));
    if (!driver.Open()) {
        platform::Log::Warning("No window could be opened: running headless instead");
        options_.headless = true;
        PrintSummary(RunHeadless());
        return ExitCode();
    }
    const std::optional<ScenarioScript> script = LoadScript(options_.script);
    ScenarioRunner* runner = nullptr;
#ifdef __EMSCRIPTEN__
    // Like the driver, the recording is used by the browser's loop after main has returned.
    RunRecording& recording = *new RunRecording(options_.seed, ReplayFolder());
#else
    RunRecording recording(options_.seed, ReplayFolder());
#endif
    const platform::AudioOutput audio =
        options_.soundOnAnyDevice ? platform::AudioOutput::AnyDevice : platform::AudioOutput::Automatic;
    EngineSetup setup =
        GameSetup(script, options_.bot, audio, &runner, options_.ads.value_or("house"), false, recording);
    GameOverWatch* watch = nullptr;
    FrameTimeWatch* frames = nullptr;
    setup.addOverlays = [&watch, &frames, &recording](platform::Engine& engine) {
        watch = engine.AddModule(std::make_unique<GameOverWatch>());
        frames = engine.AddModule(std::make_unique<FrameTimeWatch>());
        recording.AddTo(engine);
    };
    driver.Start(setup);
    if (options_.start) RunActions::StartRunFromMenu();
#ifdef __EMSCRIPTEN__
    driver.RunInBrowser();
#endif
    driver.Run(options_.seconds.value_or(0.0));
    recording.Stop();
    lastReplay_ = recording.Last();
    if (options_.dumpState && !StateDump::WriteTo(*options_.dumpState)) outputFailed_ = true;
    // A window run tells what it did only when asked (--json); its frames are those it ran.
    if (options_.json && watch && frames) PrintSummary(Summarize(*watch, frames->frameMs));
    return ExitCode();
}

}  // namespace vellix
