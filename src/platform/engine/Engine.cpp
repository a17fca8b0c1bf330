#include "platform/engine/Engine.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/Log.h"

namespace platform {
namespace {

std::string ModuleName(const EngineModule& module) {
    const char* mangled = typeid(module).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Runs one kind of module hook on every module. As with behaviours' hooks, an exception ends
// only the hook that threw: it is logged and the other modules and the frame go on.
template <typename Hook>
void RunHook(const std::vector<std::unique_ptr<EngineModule>>& modules, const char* hookName, Hook hook) {
    for (const auto& module : modules) {
        try {
            hook(*module);
        } catch (const std::exception& error) {
            Log::Error("Exception in " + ModuleName(*module) + "." + hookName + ": " + error.what());
        } catch (...) {
            Log::Error("Unknown exception in " + ModuleName(*module) + "." + hookName);
        }
    }
}

}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>()), previous_(current_) { current_ = this; }

Engine::~Engine() {
    // The scene goes first so that components can still reach the modules while they detach.
    scene_.reset();
    modules_.clear();
    current_ = previous_;
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

bool Engine::Exists() { return current_ != nullptr; }

void Engine::SetTimeScale(float scale) { timeScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f; }

void Engine::SetFixedFrameStep(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) fixedFrameStep_ = seconds;
}

void Engine::LoadScene() { BuildScene("loading"); }

void Engine::BuildScene(const char* when) {
    if (!builder_) return;
    // A builder that throws leaves what it built so far; the game runs on with that.
    try {
        builder_(*scene_);
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception while ") + when + " the scene: " + error.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception while ") + when + " the scene");
    }
}

void Engine::ApplyReload() {
    reloadRequested_ = false;
    RunHook(modules_, "BeforeSceneReload", [this](EngineModule& module) { module.BeforeSceneReload(*this); });
    scene_->DestroyAllButSurvivors();
    ++reloadCount_;
    BuildScene("reloading");
}

void Engine::RunFrame(float unscaledDelta) {
    // 1. Input and marshalled callbacks.
    RunHook(modules_, "BeginFrame", [this](EngineModule& module) { module.BeginFrame(*this); });

    // 2. Time.
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    unscaledDeltaTime_ = std::min(unscaledDelta, maximumDeltaTime_);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    scaledTime_ += deltaTime_;
    ++frameCount_;
    routines_.SetClock(frameCount_, scaledTime_);
    scene_->SetClock(scaledTime_);

    // 3. Physics and its events.
    RunHook(modules_, "Simulate", [this](EngineModule& module) { module.Simulate(*this, deltaTime_); });

    // 4. First-frame and per-frame calls.
    scene_->RunStartAndUpdate();

    // 5. Routines waiting for the next frame or for seconds.
    routines_.ResumeFrameWaits();

    // 6. Destruction, then a pending reload.
    scene_->ApplyDestruction(scaledTime_);
    if (reloadRequested_) ApplyReload();
    RunHook(modules_, "AfterFrameLogic", [this](EngineModule& module) { module.AfterFrameLogic(*this); });

    // 7. Drawing.
    RunHook(modules_, "Render", [this](EngineModule& module) { module.Render(*this); });

    // 8. Routines waiting for the end of the frame.
    routines_.ResumeEndOfFrameWaits();
    RunHook(modules_, "EndFrame", [this](EngineModule& module) { module.EndFrame(*this); });
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame(fixedFrameStep_);
}

void Engine::RunSeconds(double seconds) {
    const double end = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < end) RunFrame(fixedFrameStep_);
}

void Destroy(Object* target, float delaySeconds) { Engine::Current().ActiveScene().Destroy(target, delaySeconds); }

void SurviveReloads(SceneObject& object) { object.SetSurvivesReload(true); }

// A template is loaded from the running engine's scene, so it is defined here, above the scene.
ObjectTemplate ObjectTemplate::Load(const std::string& name) {
    ObjectTemplate loaded;
    loaded.name_ = name;
    loaded.root_ = Engine::Current().ActiveScene().TemplateRoot(name);
    return loaded;
}

}  // namespace platform
