#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vellix {

/// The game's state as JSON, for scenario scripts, end-to-end tests and bug reports:
///   gameState      "menu" | "game" | "gameover" | "shop"
///   score, highScore, lifetimeScore, specialPoints, numberOfGames   the score handler's counters
///   prefs          every key of the preference store with its value (number or string)
///   ballsAlive     balls in the population's live list
///   ballsDead      balls that died in this scene
///   queue          balls in the launcher's queue
///   activeScreens  class names of the screen behaviours (names ending in "GUI") whose objects are active
///   texts          {"Screen/ObjectName": text} of every label shown on an active screen
///   timeScale      the global time scale
///   statistics     shots, returns, barHits, deathsFall, deathsTimer since start-up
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
