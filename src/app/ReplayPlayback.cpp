/*
 * Plays a recorded run again on a freshly built scene and compares what happens with what the
 * recording holds. Verify and Watch prepare in the same order: the process-wide stores are
 * replaced, the first recorded screen size sets the driver's size, the recorded clock is restored,
 * and only then does the driver start and the scene get built from the recorded seed.
 * PlaybackSetup gives both the same simulation and hands back the ReplayPlayer, which the loop or
 * frame hook asks for progress and VerdictOf turns into the result. RunFile chooses between the
 * two ways and maps the outcome to an exit code.
 */
#include "app/ReplayPlayback.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/RunActions.h"
#include "app/RunRecording.h"
#include "game/art/GameSprites.h"
#include "game/art/WindowIcon.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/powerups/PowerupStatistics.h"
#include "game/replay/RunDigest.h"
#include "game/services/RunTape.h"
#include "game/scene/GameScene.h"
#include "game/screens/TutorialGUI.h"
#include "game/services/AdNetworks.h"
#include "game/stats/RunStatistics.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/SpriteFactory.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayFrameReader.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"
#include "platform/window/HeadlessDriver.h"
#include "platform/window/WindowDriver.h"

namespace vellix {

using nlohmann::json;
using platform::Replay;

namespace {

constexpr int kWindowIconSide = 64;
// Turns a step count into seconds for titles and verdicts: step 90 is shown as 1.5 s.
constexpr double kSecondsPerStep = 1.0 / 60.0;

// Counts the processor time of the calling thread alone, so sleeping or work on other threads does
// not use up a limit. The clock's start has no meaning here; only the difference of two readings
// does.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The process-wide stores a playback uses: in memory, holding what the replay carries.
void UseStoresOf(const Replay& replay) {
    auto prefs = std::make_unique<platform::MemoryPrefsStore>();
    // The prefix gives the type and is cut off to get the preference key: "int:HIGHSCORE" becomes
    // the number HIGHSCORE. Names without a prefix, such as levelMarks, are passed over here and
    // read by name below.
    for (const auto& [name, value] : replay.settings) {
        if (name.rfind("int:", 0) == 0) {
            try {
                // std::stoi throws both for text that does not begin with a number and for a value
                // outside int's range; either way this one setting is dropped and the others still
                // load.
                prefs->SetInt(name.substr(4), std::stoi(value));
            } catch (const std::exception&) {
                platform::Log::Warning("Replay setting " + name + " is not a number; left out");
            }
        } else if (name.rfind("text:", 0) == 0) {
            prefs->SetString(name.substr(5), value);
        }
    }
    platform::Prefs::Use(std::move(prefs));
    platform::SettingsFile settings{std::filesystem::path{}};
    settings.Set("display.levelMarks", replay.Setting("levelMarks") == "1");
    platform::SettingsFile::Use(std::move(settings));
    platform::ScoreTable::Use(platform::ScoreTable::InMemory());
    // A replay that lacks this setting counts as "1", so the tutorial on a first run stays on.
    TutorialGUI::showOnFirstRun = replay.Setting("tutorialOnFirstRun", "1") == "1";
    // These counts and the tape belong to the process, not to a scene, so without the resets a
    // second playback would begin with what the first one left.
    RunStatistics::Reset();
    PowerupStatistics::Reset();
    AdNetworks::ResetProcessCounters();
    RunTape::Reset();
}

/// The events a replay hands the game as they come.
bool Deliver(const platform::ReplayEvent& event) {
    // The kind is a plain number in the replay; one that matches no case here falls to the default
    // and is reported as not delivered. For a video outcome the tape itself decides the answer.
    switch (static_cast<RunTape::Event>(event.kind)) {
        case RunTape::Event::StartRun: RunActions::StartRunFromMenu(); return true;
        case RunTape::Event::PlacePowerup: RunActions::PlacePowerup(event.text); return true;
        case RunTape::Event::VideoOutcome: return RunTape::DeliverVideoOutcome(event);
        default: return false;
    }
}

std::int64_t Score() {
    const ScoreHandler* scores = ScoreHandler::instance.Get();
    return scores ? scores->score : 0;
}

/// The screen size of the replay's first step (where its pointer is measured), else the game's.
std::pair<int, int> FirstScreen(const Replay& replay) {
    // The reader may be asked for a step only when there is one, so an empty replay is answered
    // first. A first step with a zero or negative side gets the same fallback, since a window
    // cannot have that size.
    if (replay.frameCount == 0) return {540, 960};
    platform::ReplayFrameReader frames(replay.frameBytes, replay.frameCount);
    const platform::ReplayFrame& first = frames.Next();
    if (first.screenWidth <= 0 || first.screenHeight <= 0) return {540, 960};
    return {first.screenWidth, first.screenHeight};
}

// The lambdas keep replay by reference and player as the address of the caller's own pointer, so
// both must outlive the setup. The caller's pointer stays null until addInputSources has run. The
// engine owns the player, so that pointer must not be used after the driver is gone.
platform::EngineSetup PlaybackSetup(const Replay& replay, platform::ReplayPlayer** player,
                                    platform::AudioOutput audio) {
    platform::EngineSetup setup;
    setup.buildScene = [&replay](platform::Scene& scene) {
        // Seeding comes before building because objects may draw random numbers while they are
        // made. RunRecording::SceneBuilding keeps the same order when it records.
        platform::Random::Shared().Seed(replay.seed);
        GameScene::Build(scene);
    };
    setup.prepareArt = [] {
        GameSprites::GenerateAll();
        platform::SpriteFactory::SoftDot();
    };
    setup.addInputSources = [&replay, player](platform::Engine& engine) {
        // The recorder takes its digests with the same RunDigest::Compute, which is what makes the
        // recorded checkpoints comparable with this run's.
        platform::ReplayPlayer::Hooks hooks{&RunDigest::Compute, &Score, &Deliver};
        *player = engine.AddModule(std::make_unique<platform::ReplayPlayer>(replay, std::move(hooks)));
    };
    // The audio output is the one thing in this setup that differs between the callers: silent for
    // Verify, automatic for Watch.
    setup.addSimulation = [audio](platform::Engine& engine) {
        engine.AddModule(std::make_unique<platform::PhysicsModule>());
        engine.AddModule(std::make_unique<platform::AudioModule>(audio));
    };
    return setup;
}

platform::Engine::ClockState ClockOf(const Replay& replay) {
    // The values are matched by position, so their order has to follow the fields of ClockState.
    return {replay.scaledTime, replay.unscaledTime, replay.startFrame, replay.timeScale};
}

ReplayVerdict VerdictOf(const Replay& replay, const platform::ReplayPlayer& player) {
    ReplayVerdict verdict;
    verdict.sameSimulation = replay.simulationVersion == RunRecording::SimulationVersion();
    verdict.recordedScore = replay.finalScore;
    verdict.replayedScore = player.FinalScore();
    verdict.frames = replay.frameCount;
    verdict.framesPlayed = player.FramesPlayed();
    verdict.checkpoints = static_cast<std::uint32_t>(replay.checkpoints.size());
    verdict.checkpointsMatched = player.CheckpointsMatched();
    verdict.divergedAtFrame = player.DivergedAt();
    // A player that found everything equal is still not enough: the replay must also come from the
    // simulation this build plays.
    verdict.verified = player.Verified() && verdict.sameSimulation;
    // A run can reach its end with no differing checkpoint and still fail, for instance on the
    // simulation version. The divergence is then put at the end: a replay of 600 steps reports
    // step 600, or 10 s.
    if (!verdict.divergedAtFrame && player.Finished() && !verdict.verified) verdict.divergedAtFrame = replay.frameCount;
    return verdict;
}

std::string WatchTitle(const platform::WindowDriver& driver, const platform::ReplayPlayer& player) {
    std::ostringstream title;
    title << "Vellix - replay ";
    // The end is tested before the speed because Watch's frame hook sets the speed to 0 once the
    // run is over, which would otherwise read as "paused".
    if (player.Finished()) title << "ended, score " << player.FinalScore().value_or(0);
    else if (driver.Speed() <= 0.0) title << "paused";
    else title << driver.Speed() << "x";
    if (player.DivergedAt()) title << " - diverged at " << (*player.DivergedAt() * kSecondsPerStep) << " s";
    return title.str();
}

/// The watch mode's keys: Space pauses, Right/Up faster, Left/Down slower, Escape closes; true
/// for a key it took.
bool WatchKey(platform::WindowDriver& driver, double& speed, platform::Key key) {
    using platform::Key;
    // Two speeds are in play: the driver's, which is 0 while paused, and the caller's speed, which
    // remembers the chosen one so that Space can restore it.
    switch (key) {
        case Key::Space: driver.SetSpeed(driver.Speed() > 0.0 ? 0.0 : speed); return true;
        case Key::Right:
        case Key::Up: speed = std::min(speed * 2.0, 4.0); break;
        case Key::Left:
        case Key::Down: speed = std::max(speed / 2.0, 1.0); break;
        case Key::Escape: driver.Quit(); return true;
        // Full screen (F11, Alt+Enter) works as in the game; other keys reach nothing, since the
        // run's own input comes from the replay.
        default: return false;
    }
    // While paused, the arrows change only the remembered speed. Paused at 1x, Right and then
    // Space goes on at 2x.
    if (driver.Speed() > 0.0) driver.SetSpeed(speed);
    return true;
}

}  // namespace

json ReplayVerdict::ToJson() const {
    // The optional values are tested for presence, not for zero, so a score of 0 or a divergence
    // at step 0 is written as a number and only a missing one as null.
    return {{"verified", verified},
            {"sameSimulation", sameSimulation},
            {"timedOut", timedOut},
            {"score", replayedScore ? json(*replayedScore) : json(nullptr)},
            {"recordedScore", recordedScore},
            {"frames", frames},
            {"framesPlayed", framesPlayed},
            {"checkpoints", checkpoints},
            {"checkpointsMatched", checkpointsMatched},
            {"divergedAtFrame", divergedAtFrame ? json(*divergedAtFrame) : json(nullptr)},
            {"divergedAtSeconds", divergedAtFrame ? json(*divergedAtFrame * kSecondsPerStep) : json(nullptr)}};
}

std::string ReplayVerdict::ToText() const {
    std::ostringstream text;
    text << "Vellix replay: " << (verified ? "verified" : "NOT verified") << "\n"
         << "  score " << (replayedScore ? std::to_string(*replayedScore) : std::string("-")) << " (recorded "
         << recordedScore << ")\n"
         << "  " << framesPlayed << " of " << frames << " steps, " << checkpointsMatched << " of " << checkpoints
         << " checkpoints matched\n";
    if (!sameSimulation) text << "  recorded by another simulation\n";
    if (timedOut) text << "  stopped: out of CPU time\n";
    if (divergedAtFrame)
        text << "  diverged at step " << *divergedAtFrame << " (" << *divergedAtFrame * kSecondsPerStep << " s)\n";
    return text.str();
}

ReplayVerdict ReplayPlayback::Verify(const Replay& replay, const Options& options) {
    UseStoresOf(replay);
    const auto [width, height] = FirstScreen(replay);
    platform::ReplayPlayer* player = nullptr;
    const platform::EngineSetup setup = PlaybackSetup(replay, &player, platform::AudioOutput::Silent);
    platform::HeadlessDriver driver(platform::HeadlessDriver::Settings{width, height, false});
    // The clock is restored before Start so that objects built there already see the recorded time
    // and frame count.
    driver.GetEngine().RestoreClock(ClockOf(replay));
    driver.Start(setup);
    if (options.adjustSimulation) options.adjustSimulation(driver.GetEngine());
    // Measured from after Start, so the cost of building the scene does not count against the
    // limit.
    const double cpuStart = CpuSeconds();
    bool timedOut = false;
    while (!player->Finished()) {
        // Divergence is tested before the time limit, so a run that has already differed is not
        // reported as timed out.
        if (options.stopAtDivergence && player->DivergedAt()) break;
        if (options.cpuSecondsLimit > 0.0 && CpuSeconds() - cpuStart > options.cpuSecondsLimit) {
            timedOut = true;
            break;
        }
        // One frame at a time, so both stop conditions are looked at between frames; a slow frame
        // can therefore overrun the limit before it is noticed.
        driver.RunFrames(1);
    }
    ReplayVerdict verdict = VerdictOf(replay, *player);
    verdict.timedOut = timedOut;
    if (timedOut) verdict.verified = false;
    RunTape::Reset();
    return verdict;
}

std::optional<ReplayVerdict> ReplayPlayback::Watch(const Replay& replay, const WatchOptions& options) {
    UseStoresOf(replay);
    const auto [width, height] = FirstScreen(replay);
    platform::WindowDriver::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.title = "Vellix - replay";
    platform::WindowDriver driver(settings);
    driver.SetIcon(WindowIcon::Draw(kWindowIconSide));
    // Leaves before any player exists. RunFile takes the empty result as its cue to verify
    // headless, and Verify sets up the stores anew.
    if (!driver.Open()) return std::nullopt;
    platform::ReplayPlayer* player = nullptr;
    const platform::EngineSetup setup = PlaybackSetup(replay, &player, platform::AudioOutput::Automatic);
    driver.GetEngine().RestoreClock(ClockOf(replay));
    driver.Start(setup);
    // A speed outside the range is pulled to the nearer end: 0.5 becomes 1 and 10 becomes 4.
    double speed = std::clamp(options.speed, 1.0, 4.0);
    driver.SetSpeed(speed);
    driver.SetKeyFilter([&driver, &speed](platform::Key key) { return WatchKey(driver, speed, key); });
    std::string shown;
    // The hook copies the player pointer, so it must be set after Start has filled it in. The
    // things it holds by reference are locals that live until Run returns.
    driver.SetFrameHook([&driver, player, &shown, &options] {
        if (player->Finished()) {
            driver.SetSpeed(0.0);
            if (options.closeAtEnd) driver.Quit();
        }
        const std::string title = WatchTitle(driver, *player);
        // The title is handed to the window only when its text has changed, not on each call of
        // the hook.
        if (title != shown) driver.SetTitle(shown = title);
    });
    driver.Run();
    ReplayVerdict verdict = VerdictOf(replay, *player);
    RunTape::Reset();
    return verdict;
}

int ReplayPlayback::RunFile(const std::string& path, bool headless, bool json) {
    platform::ReplayCodec::DecodeError error;
    const std::optional<Replay> replay = platform::ReplayFile::Read(path, error);
    if (!replay) {
        std::fprintf(stderr, "vellix: %s: %s\n", path.c_str(), error.message.c_str());
        return kBadFileExitCode;
    }
    // Another simulation would play the run differently, so it is refused here as a bad file
    // instead of being reported as a divergence.
    if (replay->simulationVersion != RunRecording::SimulationVersion()) {
        std::fprintf(stderr, "vellix: %s was recorded by %s; this game plays %s\n", path.c_str(),
                     replay->simulationVersion.c_str(), RunRecording::SimulationVersion().c_str());
        return kBadFileExitCode;
    }
    if (!headless) {
        // Watching ends with 0 whatever the verdict was; only the headless path below turns a
        // divergence into an exit code.
        if (Watch(*replay, WatchOptions{})) return 0;
        platform::Log::Warning("No window could be opened: verifying the replay headless instead");
    }
    const ReplayVerdict verdict = Verify(*replay);
    if (json) std::printf("%s\n", verdict.ToJson().dump().c_str());
    else std::printf("%s", verdict.ToText().c_str());
    return verdict.verified ? 0 : kDivergedExitCode;
}

}  // namespace vellix
