#pragma once

#include "platform/core/Vec2.h"

namespace platform {
class Scene;
}

namespace vellix {

class PowerupSpawner;
class Powerup_TimerManager;

/// Where power-ups go and what they are made of: the scene data of the power-up subsystem.
struct PowerupScene {
    /// The spawner's place: in the middle of the field, where balls falling from the launcher
    /// cross balls thrown up from the bar, world units.
    static constexpr platform::Vec2 kSpawnerPosition{0.45f, -0.7f};
    /// Drawing order of a power-up's graphic: above the walls, under the balls that fly through.
    static constexpr int kGraphicOrder = -5;
    /// Drawing order of the floating hit messages: above the balls.
    static constexpr int kMessageOrder = 30;
    /// Drawing order of the timer's canvas: above the field, under every screen.
    static constexpr int kTimerCanvasOrder = 5;

    /// Registers the five power-up templates ("pwr_DoubleSize", "pwr_GetDiamonds",
    /// "pwr_IncreaseLevel", "pwr_MoreBalls", "pwr_Splitball") and their hit messages.
    static void RegisterTemplates();
    /// Registers the templates, places the spawner with all five, and builds the timer on a
    /// canvas of its own. Call at every build of the game scene, after the game manager.
    static PowerupSpawner* Build(platform::Scene& scene);
    /// The timer: a ring over the power-up's place, on a canvas that is always shown.
    static Powerup_TimerManager* BuildTimer(platform::Scene& scene);
};

}  // namespace vellix
