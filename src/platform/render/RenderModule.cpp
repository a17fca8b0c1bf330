/*
 * Draws a frame from back to front: the collector walks the scene for cameras and items, the world
 * painter draws those items camera by camera, then the added screen passes go on top. All drawing
 * goes through one FramePainter, begun before the first camera and flushed after the last pass.
 */
#include "platform/render/RenderModule.h"

#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePainter.h"
#include "platform/render/internal/BandWorkers.h"
#include "platform/render/ScreenPass.h"
#include "platform/render/internal/WorldCollector.h"
#include "platform/render/internal/WorldPainter.h"

namespace platform {

namespace {

// The viewport is in fractions of the screen: 0, 0 with width 1 and height 0.9 leaves a strip
// open, since 0.9 is below 1, and gives false.
bool CoversScreen(const Camera& camera) {
    const ViewportRect viewport = camera.Viewport();
    return viewport.x <= 0.0f && viewport.y <= 0.0f && viewport.x + viewport.width >= 1.0f &&
           viewport.y + viewport.height >= 1.0f;
}

}  // namespace

struct RenderModule::Passes {
    explicit Passes(FramePainter& painter) : world(painter) {}
    WorldCollector collector;
    WorldPainter world;
};

RenderModule::RenderModule(RenderTarget& target)
    : target_(target), painter_(std::make_unique<FramePainter>(target)), passes_(std::make_unique<Passes>(*painter_)) {}

RenderModule::~RenderModule() = default;

void RenderModule::AddScreenPass(std::unique_ptr<ScreenPass> pass) {
    if (pass) screenPasses_.push_back(std::move(pass));
}

int RenderModule::DrawingWorkers() { return BandWorkers::Shared().ThreadCount(); }

int RenderModule::DefaultDrawingWorkers() { return BandWorkers::WorkerCountFor(BandWorkers::UsableCores()); }

void RenderModule::SetDrawingWorkers(int threads) { BandWorkers::ResizeShared(threads); }

RenderModule* RenderModule::Current() { return Engine::Exists() ? Engine::Current().Module<RenderModule>() : nullptr; }

void RenderModule::Render(Engine& engine) {
    const auto started = std::chrono::steady_clock::now();
    // The drawing shares work out many times, with short steps of this thread in between.
    const BandWorkers::Awake awake(BandWorkers::Shared());
    Scene& scene = engine.ActiveScene();
    // Trails and particles move on even when nothing is drawn, so they are right when drawing resumes.
    passes_->collector.Collect(scene, engine.ScaledTime(), engine.DeltaTime());
    // The screen passes are skipped too, and lastWorldSeconds_ keeps the value of the last frame
    // drawn.
    if (!drawing_) return;
    const auto& cameras = passes_->collector.Cameras();
    // Clearing the screen may be skipped only when the first camera clears all of it itself;
    // without a camera, or with one that leaves a gap, the old frame would show through.
    painter_->BeginFrame(!cameras.empty() && cameras.front()->ClearsBackground() && CoversScreen(*cameras.front()));
    for (const Camera* camera : passes_->collector.Cameras()) passes_->world.Draw(*camera, passes_->collector.Items());
    const PixelBox screen = target_.ScreenBox();
    // Whatever clip the cameras left, the passes start with the whole screen.
    painter_->SetClip({0, 0, screen.width, screen.height});
    lastWorldSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const auto& pass : screenPasses_) pass->Draw(scene, *painter_);
    painter_->Flush();
}

}  // namespace platform
