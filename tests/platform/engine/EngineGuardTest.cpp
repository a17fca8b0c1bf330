// Code plugged into the engine that throws (a refused preference write in a module's hook or
// while the scene is built) must not end the program: the engine logs it and runs on.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

enum class Hook { BeginFrame, Simulate, AfterFrameLogic, Render, EndFrame };

// Throws from one hook; counts the frames in which it got to run at all.
class Thrower : public EngineModule {
public:
    explicit Thrower(Hook hook) : hook_(hook) {}
    void BeginFrame(Engine&) override { Run(Hook::BeginFrame); }
    void Simulate(Engine&, float) override { Run(Hook::Simulate); }
    void AfterFrameLogic(Engine&) override { Run(Hook::AfterFrameLogic); }
    void Render(Engine&) override { Run(Hook::Render); }
    void EndFrame(Engine&) override { Run(Hook::EndFrame); }

private:
    void Run(Hook hook) const {
        if (hook == hook_) throw std::runtime_error("refused");
    }
    Hook hook_;
};

// Counts every hook, so that it shows the modules after a thrower still ran.
class Counter : public EngineModule {
public:
    void BeginFrame(Engine&) override { ++calls; }
    void Simulate(Engine&, float) override { ++calls; }
    void AfterFrameLogic(Engine&) override { ++calls; }
    void Render(Engine&) override { ++calls; }
    void EndFrame(Engine&) override { ++calls; }
    int calls = 0;
};

struct ThrowingHook {
    const char* name;
    Hook hook;
};

void PrintTo(const ThrowingHook& value, std::ostream* out) { *out << value.name; }

class ModuleHookGuardTest : public ::testing::TestWithParam<ThrowingHook> {};

TEST_P(ModuleHookGuardTest, IsLoggedAndTheFramesGoOn) {
    Engine engine;
    engine.AddModule(std::make_unique<Thrower>(GetParam().hook));
    Counter* counter = engine.AddModule(std::make_unique<Counter>());
    LogCapture log;

    engine.RunFrames(3);

    EXPECT_EQ(engine.FrameCount(), 3u);
    EXPECT_EQ(counter->calls, 3 * 5) << "the modules after the one that threw must still run";
    EXPECT_TRUE(log.Contains(std::string("Exception in Thrower.") + GetParam().name + ": refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ModuleHookGuardTest,
    ::testing::Values(ThrowingHook{"BeginFrame", Hook::BeginFrame}, ThrowingHook{"Simulate", Hook::Simulate},
                      ThrowingHook{"AfterFrameLogic", Hook::AfterFrameLogic}, ThrowingHook{"Render", Hook::Render},
                      ThrowingHook{"EndFrame", Hook::EndFrame}),
    [](const ::testing::TestParamInfo<ThrowingHook>& info) { return std::string(info.param.name); });

TEST(EngineGuardTest, SceneBuilderThatThrowsAtLoadOrReloadKeepsWhatItBuilt) {
    Engine engine;
    int builds = 0;
    engine.SetSceneBuilder([&builds](Scene& scene) {
        ++builds;
        scene.CreateObject("Built");
        throw std::runtime_error("refused");
    });
    LogCapture log;

    engine.LoadScene();
    engine.RequestSceneReload();
    engine.RunFrames(2);

    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.ReloadCount(), 1);
    EXPECT_NE(engine.ActiveScene().Find("Built"), nullptr);
    EXPECT_TRUE(log.Contains("Exception while loading the scene: refused"));
    EXPECT_TRUE(log.Contains("Exception while reloading the scene: refused"));
}

}  // namespace
}  // namespace platform
