#pragma once

namespace platform {
class Scene;
}

namespace vellix {

/// Builds the game scene: the play field (camera, walls, hopper, launcher chute, bar, death zone,
/// tray, return zone and its rail), the game's single-instance behaviours, the physics layers and
/// materials, the ball templates, and the screens. Called at load and at every scene reload.
class GameScene {
public:
    /// Builds everything into scene.
    static void Build(platform::Scene& scene);
    /// Names the physics layers and sets which pairs collide.
    static void DefineLayers();
    /// Registers the "BallParticle" and "HitParticle" templates (once per process).
    static void RegisterTemplates();
};

}  // namespace vellix
