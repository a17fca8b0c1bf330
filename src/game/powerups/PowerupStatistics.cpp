/*
 * Keeps the counters in one function-local static; Reset overwrites it in place.
 */
#include "game/powerups/PowerupStatistics.h"

namespace vellix {

PowerupStatistics& PowerupStatistics::Current() {
    static PowerupStatistics statistics;
    return statistics;
}

void PowerupStatistics::Reset() { Current() = PowerupStatistics{}; }

}  // namespace vellix
