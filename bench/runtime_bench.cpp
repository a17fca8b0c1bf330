// Speed of the runtime's own pieces, measured where the game leans on them every frame or on
// every change of state.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace {

// A private folder under the system's temporary directory, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellix-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// --- Preference store -------------------------------------------------------------------------

// One integer written the way the game writes a changed value (coins after a pickup): its own
// committed, synced transaction. Goal: median under 1 ms.
static void PrefsWrite(benchmark::State& state) {
    ScratchFolder folder;
    if (folder.Path().empty()) {
        state.SkipWithError("could not make a temporary folder");
        return;
    }
    auto store = platform::SqlitePrefsStore::Open(platform::DataDirectory::PrefsFile(folder.Path()));
    if (store->InMemory()) {
        state.SkipWithError("the store fell back to memory; nothing would reach the disk");
        return;
    }
    int coins = 0;
    for (auto _ : state) store->SetInt("coins", ++coins);
}
BENCHMARK(PrefsWrite)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// --- Step routines ----------------------------------------------------------------------------

namespace {

// Owns many routines that each wait for the end of every frame, as ball trails and walks do.
class EndOfFrameWaiter : public platform::Behaviour {
public:
    platform::StepRoutine WaitForever(long long* resumes) {
        while (true) {
            co_await platform::EndOfFrame{};
            ++*resumes;
        }
    }
};

}  // namespace

// One frame of the loop in which N routines resume at the end of the frame. Goal: under 1 ms for
// 10,000.
static void RoutineResume(benchmark::State& state) {
    platform::Engine engine;
    auto* owner = engine.ActiveScene().CreateObject("waiters")->AddComponent<EndOfFrameWaiter>();
    long long resumes = 0;
    for (int64_t i = 0; i < state.range(0); ++i) owner->StartRoutine(owner->WaitForever(&resumes));
    for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
    if (resumes < state.range(0) * static_cast<long long>(state.iterations()))
        state.SkipWithError("routines were not resumed");
    state.counters["resumes/frame"] = static_cast<double>(resumes) / static_cast<double>(state.iterations());
}
BENCHMARK(RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// --- Scene -------------------------------------------------------------------------------------

namespace {
class Idle : public platform::Behaviour {};
}  // namespace

// N objects (each with a child and a behaviour on both) destroyed in one frame, every other one
// in creation order and the rest from the back: the cost per object should not grow with N.
static void DestroyInOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        platform::Engine engine;
        platform::Scene& scene = engine.ActiveScene();
        std::vector<platform::SceneObject*> objects;
        for (int i = 0; i < count; ++i) {
            platform::SceneObject* object = scene.CreateObject("object");
            object->AddComponent<Idle>();
            scene.CreateObject("child", object)->AddComponent<Idle>();
            objects.push_back(object);
        }
        engine.RunFrames(1);
        for (int i = 0; i < count; i += 2) platform::Destroy(objects[static_cast<std::size_t>(i)]);
        for (int i = count - 1; i >= 0; i -= 2) platform::Destroy(objects[static_cast<std::size_t>(i)]);
        state.ResumeTiming();
        engine.RunFrames(1);
        state.PauseTiming();
        objects.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(DestroyInOneFrame)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
