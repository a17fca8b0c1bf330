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
    /// The spawner's place, world units: in the middle of the field on the arc of balls thrown
    /// from the bar to the return zone, and above most paths of balls falling from the launcher
    /// (only its fastest, steepest shots pass here), so that power-ups reward throws: a run left
    /// alone picks few of them up and does not go on for minutes on the extra balls.
    static constexpr platform::Vec2 kSpawnerPosition{0.6f, 0.0f};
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
