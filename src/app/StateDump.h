#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vellix {

/// The game's state as JSON, for scenario scripts, end-to-end tests and bug reports:
///   gameState      "menu" | "game" | "gameover" | "shop"
///   oneMoreChanceUsed  the game manager's flag: the second chance of this run is spent
///   score, highScore, lifetimeScore, specialPoints, numberOfGames   the score handler's counters
///   prefs          every key of the preference store with its value (number or string)
///   ballsAlive     balls in the population's live list
///   ballsDead      balls that died in this scene
///   queue          balls in the launcher's queue
///   queueIds       the launcher's queue as ball ids, front (fired next) first
///   balls          [{id, level, doubleSize, x, y, vx, vy, layer, material, colliderEnabled,
///                  bodySimulated, reloadingBall, shootedBall, returningBall, selfReloaderMoving,
///                  isDead, flightTimer, savedPathIndex, color, scale}] every ball record whose
///                  objects are in the scene, by id; positions in world units, velocities in world
///                  units/s, flightTimer in seconds, color the drawn tint "#rrggbb", scale the
///                  drawn world scale of its graphic; keys of parts a ball no longer has are left out
///   bar            {x, y} world position of the bar, scaleX its horizontal scale; null without one
///   activeScreens  class names of the screen behaviours (names ending in "GUI") whose objects are active
///   texts          {"Screen/Path/Label": text} of every label shown on an active screen, keyed by
///                  the names from below the screen (its content frame "Frame" left out) to the
///                  label; a later sibling of the same name reads "Name#2", "Name#3", ...
///   timeScale      the global time scale
///   statistics     shots, returns, barHits, deathsFall, deathsTimer since start-up
///   sounds         {plays: {clip name: count}, liveSources, playingVoices, audioEnabled,
///                  listenerVolume, musicStarts}
///   shop           the skin shop (see ShopDump)
///   log            [{"level": "info"|"warning"|"error", "text": ...}] every runtime log message, in order
class StateDump {
public:
    /// The state of the running engine's scene.
    static nlohmann::json Capture();
    /// Writes Capture() to a file, pretty-printed; false (logged) when the file cannot be written.
    static bool WriteTo(const std::string& path);
};

}  // namespace vellix
