#pragma once

#include <memory>
#include <vector>

#include "platform/engine/EngineModule.h"

namespace platform {

class FramePainter;
class RenderTarget;
class ScreenPass;

/// Draws the running scene at frame step 7 onto a render target:
///   1. the whole output black (letterbox bars), drawing limited to the screen rectangle;
///   2. each enabled camera on an active object, by depth: its viewport cleared when it clears,
///      then the sprites, trails, particles and world texts of active objects whose layer is in
///      its culling mask, by sorting order, then hierarchy order;
///   3. the screen passes in the order they were added (the UI adds its canvases with a
///      CanvasPass), limited to the screen rectangle.
/// While walking the scene it advances trails (on the scaled clock) and particles (by the scaled
/// step), so both stand still while the time scale is 0. The target must outlive the module;
/// the driver presents the frame after Engine::RunFrame returns.
class RenderModule : public EngineModule {
public:
    explicit RenderModule(RenderTarget& target);
    ~RenderModule() override;

    /// The render module of the running engine, or null when it has none.
    static RenderModule* Current();

    RenderTarget& Target() { return target_; }
    /// The painter of this target (counts of the last frame, caches). Engine use.
    FramePainter& Painter() { return *painter_; }
    /// When off, frames are not drawn (the window is hidden or minimised); default on.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool Drawing() const { return drawing_; }

    /// Threads besides the frame thread that share out the drawing: by default one fewer than the
    /// cores the process may use, at most three. 0 draws on the frame thread alone, with the same
    /// pixels. Benchmarks compare counts; set it only between frames.
    static int DrawingWorkers();
    static int DefaultDrawingWorkers();
    static void SetDrawingWorkers(int threads);

    /// Seconds the last frame's world took to draw (the walk, the cameras and their pixels), on the
    /// frame thread's clock; for benchmarks that tell the world from the UI. Nothing the game
    /// does reads it.
    double LastWorldSeconds() const { return lastWorldSeconds_; }

    /// Adds a pass drawn over the cameras every frame (the UI's canvases).
    void AddScreenPass(std::unique_ptr<ScreenPass> pass);

    void Render(Engine& engine) override;

private:
    struct Passes;
    RenderTarget& target_;
    std::unique_ptr<FramePainter> painter_;
    std::unique_ptr<Passes> passes_;
    std::vector<std::unique_ptr<ScreenPass>> screenPasses_;
    bool drawing_ = true;
    double lastWorldSeconds_ = 0.0;
};

}  // namespace platform
