#pragma once

namespace platform {

class Engine;

/// A subsystem plugged into the frame loop (input, physics, rendering, audio, services). Each
/// hook runs at its step of the frame; see Engine for the order.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Step 1: read input, deliver callbacks marshalled from other threads.
    virtual void BeginFrame(Engine& /*engine*/) {}
    /// Step 3: advance by the frame's scaled time step in seconds (0 while paused).
    virtual void Simulate(Engine& /*engine*/, float /*scaledDelta*/) {}
    /// After step 6: the frame's objects are final (destruction and reload applied).
    virtual void AfterFrameLogic(Engine& /*engine*/) {}
    /// Step 7: draw.
    virtual void Render(Engine& /*engine*/) {}
    /// After step 8: the frame is over.
    virtual void EndFrame(Engine& /*engine*/) {}
    /// Just before a scene reload destroys the objects that do not survive it.
    virtual void BeforeSceneReload(Engine& /*engine*/) {}
    /// During a reload, once the objects that do not survive are gone and before the scene is
    /// built again.
    virtual void AfterSceneCleared(Engine& /*engine*/) {}
};

}  // namespace platform
