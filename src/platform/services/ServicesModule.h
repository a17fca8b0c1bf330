#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/services/OverlayLayer.h"

namespace platform {

/// Plugs the services into the frame: at frame step 1 it drains the main post queue (callbacks
/// from other threads, in order), then lets the overlay layer take the frame's input; at step 7
/// it draws the overlays over what the render module drew; at the end of the frame it destroys
/// the overlays closed in it. Add it after the render module, so that its drawing comes last and
/// its input step comes after the input module latched the frame's input.
class ServicesModule : public EngineModule {
public:
    ServicesModule() = default;
    /// Callbacks still waiting were meant for this engine: they are dropped with it.
    ~ServicesModule() override;

    /// The services module of the running engine, or null when it has none.
    static ServicesModule* Current();

    /// The overlays drawn above the UI canvas.
    OverlayLayer& Overlays() { return overlays_; }

    void BeginFrame(Engine& engine) override;
    void Render(Engine& engine) override;
    void EndFrame(Engine& engine) override;

private:
    OverlayLayer overlays_;
};

}  // namespace platform
