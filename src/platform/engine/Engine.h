#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/engine/EngineModule.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/Scene.h"

namespace platform {

/// The frame loop. One frame, always in this order:
///   1. modules' BeginFrame: input of the frame (pressed / held / released), service callbacks;
///   2. time: unscaled step (real, or the fixed headless step), capped at MaximumDeltaTime;
///      scaled step = unscaled × TimeScale;
///   3. modules' Simulate: physics in fixed steps of scaled time, with its collision events;
///   4. first-frame calls, then per-frame calls of behaviours, in creation order;
///   5. routines waiting for the next frame, for elapsed scaled seconds or for other routines;
///   6. destruction of what was destroyed (children first), then a pending scene reload;
///   7. modules' Render: world cameras, UI canvas, overlays;
///   8. routines waiting for the end of the frame (a screenshot taken here sees this frame).
/// An exception from a module's hook or from the scene builder is logged and the frame goes on,
/// as with behaviours' hooks. One engine exists at a time; Engine::Current() reaches it.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine.
    static Engine& Current();
    static bool Exists();

    /// The loaded scene.
    Scene& ActiveScene() { return *scene_; }
    /// The routine scheduler.
    RoutineScheduler& Routines() { return routines_; }
    /// The random stream of what is only seen or heard (particle bursts, art, sound variations).
    /// It is apart from Random::Shared(), the game's seeded stream, so that drawing frames or not
    /// never changes the run; it starts from the same fixed seed in every engine.
    Random& PresentationRandom() { return presentationRandom_; }

    /// How the scene is built: at LoadScene and at every reload.
    void SetSceneBuilder(std::function<void(Scene&)> builder) { builder_ = std::move(builder); }
    /// Builds the scene now (first load).
    void LoadScene();
    /// Asks for a reload after the current frame: objects not marked to survive are destroyed and
    /// the scene is built again. Class-wide values, the time scale and survivors stay.
    void RequestSceneReload() { reloadRequested_ = true; }
    bool ReloadPending() const { return reloadRequested_; }
    /// Number of reloads applied so far.
    int ReloadCount() const { return reloadCount_; }

    /// Runs one frame with the given unscaled time step in seconds (capped at MaximumDeltaTime).
    void RunFrame(float unscaledDelta);
    /// Runs frames at the fixed step (headless).
    void RunFrames(int count);
    /// Runs fixed-step frames until at least seconds of unscaled time have passed.
    void RunSeconds(double seconds);

    /// Adds a module; modules run in the order added. The engine owns it.
    template <typename T>
    T* AddModule(std::unique_ptr<T> module) {
        T* added = module.get();
        modules_.push_back(std::move(module));
        return added;
    }
    /// The first module of type T, or null.
    template <typename T>
    T* Module() const {
        for (const auto& module : modules_) {
            if (auto* typed = dynamic_cast<T*>(module.get())) return typed;
        }
        return nullptr;
    }

    // --- Time --------------------------------------------------------------------------------
    float TimeScale() const { return timeScale_; }
    /// Sets the global time scale (0 pauses everything that runs on scaled time). Negative and
    /// non-finite values are taken as 0.
    void SetTimeScale(float scale);
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double ScaledTime() const { return scaledTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    /// The fixed step of headless runs and of the window's simulation, seconds (default 1/60).
    float FixedFrameStep() const { return fixedFrameStep_; }
    void SetFixedFrameStep(float seconds);
    /// The largest unscaled step a frame takes, seconds (default 1/3).
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
    /// Frames per second the window driver aims for (default 60).
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

private:
    void BuildScene(const char* when);
    void ApplyReload();

    static constexpr std::uint64_t kPresentationSeed = 0x9e3779b97f4a7c15ull;

    RoutineScheduler routines_;
    Random presentationRandom_{kPresentationSeed};
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::function<void(Scene&)> builder_;
    bool reloadRequested_ = false;
    int reloadCount_ = 0;
    float timeScale_ = 1.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double scaledTime_ = 0.0;
    double unscaledTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    float fixedFrameStep_ = 1.0f / 60.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = 60;
    Engine* previous_;
    static inline Engine* current_ = nullptr;
};

/// Shortcuts to the running engine's clock, for behaviours.
class Time {
public:
    /// This frame's scaled step, seconds.
    static float DeltaTime() { return Engine::Current().DeltaTime(); }
    /// This frame's unscaled step, seconds.
    static float UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
    static float TimeScale() { return Engine::Current().TimeScale(); }
    static void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
    /// Scaled seconds since the engine started.
    static double ScaledTime() { return Engine::Current().ScaledTime(); }
    /// Unscaled seconds since the engine started.
    static double UnscaledTime() { return Engine::Current().UnscaledTime(); }
    static std::uint64_t FrameCount() { return Engine::Current().FrameCount(); }
};

/// Destroys an object or component at the end of this frame, or after delaySeconds of scaled time.
void Destroy(Object* target, float delaySeconds = 0.0f);
/// Marks the root of object to survive scene reloads.
void SurviveReloads(SceneObject& object);

}  // namespace platform
