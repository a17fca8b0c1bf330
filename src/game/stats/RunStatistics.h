#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vellix {

/// Counters of what happened in play since start-up, for the headless summary, the bot and the
/// state dumps. They outlive scene reloads; nothing in play reads them.
struct RunStatistics {
    std::int64_t shots = 0;        ///< balls fired by the launcher (also re-fires of a ball in flight)
    std::int64_t returns = 0;      ///< entries into the return zone
    std::int64_t barHits = 0;      ///< collisions of a ball with the bar
    std::int64_t deathsFall = 0;   ///< balls that died at the death zone
    std::int64_t deathsTimer = 0;  ///< balls that died by their flight timer
    /// Sound effects the game asked to play, by clip name ("BallShot", "MenuButton", ...).
    std::map<std::string, std::int64_t> soundPlays;
    /// Times the background music was started.
    std::int64_t musicStarts = 0;

    /// The counters of this process.
    static RunStatistics& Current();
    /// Back to zero.
    static void Reset();
};

}  // namespace vellix
