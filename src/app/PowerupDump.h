#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The power-ups and floating texts of the running scene as JSON, part of the state dump:
///   powerUps           [{kind, x, y, scale, hits, timeLeft}] every live power-up (world units, seconds)
///   powerUpSpawner     {x, y, active, latest} the spawner's place, its busy flag, the last template's index
///   powerUpTimer       {shown, fillAmount, scale, x, y} the on-screen timer and the world place it is at
///   floatingTexts      [{text, x, y, alpha, color, space}] every rising clone: space "screen" (x, y in
///                      screen pixels, origin bottom-left) or "world" (world units); a picture has
///                      text null and its sprite's name under "sprite"
///   powerUpStatistics  {kind: {appeared, taken}} placements and balls changed since start-up
class PowerupDump {
public:
    /// The keys above, as one object to merge into the state dump.
    static nlohmann::json Capture();
};

}  // namespace vellix
