#pragma once

#include <functional>

namespace platform {
class Engine;
class RenderTarget;
class Scene;
}  // namespace platform

namespace platform {

/// What a driver needs from its caller to build an engine: the scene builder and the modules
/// that go around the driver's own. The drivers know no game code; everything game-specific comes
/// in through here. Modules run in this fixed order:
///   1. addInputSources — modules that queue input (scenario runner, bot), so their events are
///      latched in the same frame;
///   2. platform::InputModule — latches the frame's pointer and keys;
///   3. platform::UiModule — routes the pointer to buttons (at Simulate, after input);
///   4. addSimulation — physics (platform::PhysicsModule), audio, services, in the order added;
///   5. platform::RenderModule — draws the frame;
///   6. platform::ServicesModule — drains the post queue and lets the overlays take the input
///      (frame step 1, after the input is latched), draws the overlays over the frame;
///   7. addOverlays — whatever draws over the frame or reads it at the end.
struct EngineSetup {
    /// Builds the scene; run at start and at every scene reload.
    std::function<void(platform::Scene&)> buildScene;
    std::function<void(platform::Engine&)> addInputSources;
    std::function<void(platform::Engine&)> addSimulation;
    std::function<void(platform::Engine&)> addOverlays;
    /// Draws the pictures the first frames would otherwise draw; run by a driver that draws,
    /// before the scene loads, so that no early frame pays for them. May be empty.
    std::function<void()> prepareArt;

    /// Adds the modules in the order above (the render module only when there is a target) and
    /// sets the scene builder; the caller loads the scene.
    void Apply(platform::Engine& engine, platform::RenderTarget* target) const;
};

}  // namespace platform
