#include "platform/engine/Engine.h"

#include <cmath>
#include <stdexcept>

namespace platform {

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

void Engine::LoadScene() {
    if (builder_) builder_(*scene_);
}

void Engine::ApplyReload() {
    reloadRequested_ = false;
    for (auto& module : modules_) module->BeforeSceneReload(*this);
    scene_->DestroyAllButSurvivors();
    ++reloadCount_;
    if (builder_) builder_(*scene_);
}

void Engine::RunFrame(float unscaledDelta) {
    // 1. Input and marshalled callbacks.
    for (auto& module : modules_) module->BeginFrame(*this);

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
    for (auto& module : modules_) module->Simulate(*this, deltaTime_);

    // 4. First-frame and per-frame calls.
    scene_->RunStartAndUpdate();

    // 5. Routines waiting for the next frame or for seconds.
    routines_.ResumeFrameWaits();

    // 6. Destruction, then a pending reload.
    scene_->ApplyDestruction(scaledTime_);
    if (reloadRequested_) ApplyReload();
    for (auto& module : modules_) module->AfterFrameLogic(*this);

    // 7. Drawing.
    for (auto& module : modules_) module->Render(*this);

    // 8. Routines waiting for the end of the frame.
    routines_.ResumeEndOfFrameWaits();
    for (auto& module : modules_) module->EndFrame(*this);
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

}  // namespace platform
