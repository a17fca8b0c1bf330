/*
 * Keeps one static set of counters; Reset overwrites it in place, so references stay valid.
 */
#include "game/stats/RunStatistics.h"

namespace vellix {

RunStatistics& RunStatistics::Current() {
    static RunStatistics statistics;
    return statistics;
}

void RunStatistics::Reset() { Current() = RunStatistics{}; }

}  // namespace vellix
