#pragma once

#include <string>

namespace vellix {

/// What the command line and scenario scripts do to a run besides input. Each is noted on the
/// run's tape, so a replay does it again at the same step.
class RunActions {
public:
    /// Starts a run the way the menu's play button does. Like the button's click, a failure (a
    /// refused preference write stops StartGame) is logged and the program goes on.
    static void StartRunFromMenu();
    /// Places a power-up of that kind through the spawner (the scenario command "powerup").
    static void PlacePowerup(const std::string& kind);
};

}  // namespace vellix
