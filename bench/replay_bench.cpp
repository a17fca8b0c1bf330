// Replays: how fast the game's own simulation verifies one, how large a replay is per minute of
// play, and what recording costs a frame of the game.
//
//   Verify/<balls>: plays a recorded 5-minute bot run again headless, undrawn and silent, as
//     `vellix --headless --replay` and a verifying worker do, and reports the CPU seconds it
//     took (timesRealTime: 300 s of play over those seconds; replaysPerCoreSecond), for the
//     bot's own run (the game's usual count: some 40 balls in play, 60 fallen into the tray by
//     its end) and for one with a batch of 50 more balls every 20 s (extraBatches:14; 120 in
//     play and 700 in the tray by its end).
//   The same runs' bytesPerMinute: the replay file's size per minute of play.
//   WorkerCheck/<balls>: the same replays as a vellix-verify worker plays them, decoded and
//     played in a forked child under its CPU limit (ReplayCheck::Run): CPU seconds of parent and
//     child together, beside Verify/<balls> in this process (isolation: the worker's cost over
//     the in-process playback's, measured apart in the same run).
//   RecorderPerFrame: the recorder's hooks in a frame of the real game scene during a bot run
//     (the frame's input captured and encoded, the checkpoint digest every 60 steps, the end
//     check), beside the whole game frame measured in the same scene (shareOfFrame, percent).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/Bot.h"
#include "app/GameApp.h"
#include "app/ReplayPlayback.h"
#include "app/RunRecording.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/replay/RunDigest.h"
#include "game/scene/GameScene.h"
#include "game/screens/TutorialGUI.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/ReplayCodec.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/window/HeadlessDriver.h"
#include "verify/ReplayCheck.h"

namespace {

constexpr double kRunSeconds = 300.0;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A 5-minute bot run, recorded; extraBatches > 0 presses Space that often (every 20 s).
const platform::Replay& RecordedRun(int extraBatches) {
    static std::optional<platform::Replay> runs[2];
    std::optional<platform::Replay>& run = runs[extraBatches > 0 ? 1 : 0];
    if (run) return *run;
    platform::Log::SetEcho(false);
    const std::filesystem::path script = std::filesystem::temp_directory_path() / "vellix-replay-bench.txt";
    {
        std::ofstream out(script);
        for (int batch = 1; batch <= extraBatches; ++batch) out << "at " << batch * 20 << " key press Space\n";
    }
    vellix::GameOptions options;
    options.headless = true;
    options.bot = true;
    options.seed = 11;
    options.seconds = kRunSeconds;
    if (extraBatches > 0) options.script = script.string();
    vellix::GameApp app(options);
    app.RunHeadless();
    platform::Prefs::Use(nullptr);
    std::filesystem::remove(script);
    run = app.LastReplay();
    return *run;
}

void Verify(benchmark::State& state) {
    const platform::Replay& replay = RecordedRun(static_cast<int>(state.range(0)));
    double cpu = 0.0;
    bool verified = true;
    for (auto _ : state) {
        const double began = CpuSeconds();
        verified = vellix::ReplayPlayback::Verify(replay).verified && verified;
        cpu += CpuSeconds() - began;
    }
    const double perReplay = cpu / static_cast<double>(state.iterations());
    state.counters["cpuSeconds"] = perReplay;
    state.counters["timesRealTime"] = kRunSeconds / perReplay;
    state.counters["replaysPerCoreSecond"] = 1.0 / perReplay;
    state.counters["bytesPerMinute"] =
        static_cast<double>(platform::ReplayCodec::Encode(replay).size()) / (kRunSeconds / 60.0);
    state.counters["verified"] = verified ? 1 : 0;
}
BENCHMARK(Verify)
    ->Arg(0)
    ->Arg(14)
    ->ArgName("extraBatches")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void WorkerCheck(benchmark::State& state) {
    const platform::Replay& replay = RecordedRun(static_cast<int>(state.range(0)));
    const std::string bytes = platform::ReplayCodec::Encode(replay);
    // The in-process playback, warmed and measured apart, as the peer.
    vellix::ReplayPlayback::Verify(replay);
    const double peerBegan = CpuSeconds();
    vellix::ReplayPlayback::Verify(replay);
    const double inProcess = CpuSeconds() - peerBegan;
    double cpu = 0.0;
    bool verified = true;
    for (auto _ : state) {
        const double began = CpuSeconds() + ChildCpuSeconds();
        verified = verify::ReplayCheck::Run(bytes, {}).outcome == verify::CheckResult::Outcome::Verified && verified;
        cpu += CpuSeconds() + ChildCpuSeconds() - began;
    }
    const double perReplay = cpu / static_cast<double>(state.iterations());
    state.counters["cpuSeconds"] = perReplay;
    state.counters["replaysPerCoreSecond"] = 1.0 / perReplay;
    state.counters["overInProcess"] = perReplay / inProcess;
    state.counters["verified"] = verified ? 1 : 0;
}
BENCHMARK(WorkerCheck)
    ->Arg(0)
    ->Arg(14)
    ->ArgName("extraBatches")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void RecorderPerFrame(benchmark::State& state) {
    platform::Log::SetEcho(false);
    platform::Prefs::Use(nullptr);
    platform::Random::Shared().Seed(11);
    vellix::TutorialGUI::showOnFirstRun = false;
    platform::HeadlessDriver driver(platform::HeadlessDriver::Settings{540, 960, false});
    platform::ReplayRecorder* recorder = nullptr;
    platform::EngineSetup setup;
    setup.buildScene = &vellix::GameScene::Build;
    setup.addInputSources = [](platform::Engine& engine) { engine.AddModule(std::make_unique<vellix::Bot>()); };
    setup.addSimulation = [](platform::Engine& engine) {
        engine.AddModule(std::make_unique<platform::PhysicsModule>());
        engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
    };
    setup.addOverlays = [&recorder](platform::Engine& engine) {
        platform::ReplayRecorder::Hooks hooks;
        hooks.digest = &vellix::RunDigest::Compute;
        hooks.runOver = [] { return false; };
        recorder = engine.AddModule(std::make_unique<platform::ReplayRecorder>(std::move(hooks)));
    };
    driver.Start(setup);
    vellix::VellixGameManager::instance->StartGame();
    recorder->BeginTape(platform::Replay{});
    driver.RunSeconds(30.0);
    // The whole frame (recorder included), over the next seconds of the run.
    const auto frameBegan = std::chrono::steady_clock::now();
    constexpr int kFrames = 600;
    driver.RunFrames(kFrames);
    const double frameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frameBegan).count() / kFrames;
    platform::Engine& engine = driver.GetEngine();
    const auto hooksBegan = std::chrono::steady_clock::now();
    for (auto _ : state) {
        recorder->BeginFrame(engine);
        recorder->EndFrame(engine);
    }
    const double hookSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hooksBegan).count() /
                               static_cast<double>(state.iterations());
    state.counters["frameMicroseconds"] = frameSeconds * 1e6;
    state.counters["shareOfFrame"] = 100.0 * hookSeconds / frameSeconds;
}
BENCHMARK(RecorderPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
