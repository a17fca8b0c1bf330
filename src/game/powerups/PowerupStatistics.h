#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vellix {

/// How many power-ups of each kind were placed and how many balls each kind changed since
/// start-up, for state dumps and the bot's checks. They outlive scene reloads; nothing in play
/// reads them.
class PowerupStatistics {
public:
    struct Counts {
        std::int64_t appeared = 0;  ///< placements
        std::int64_t taken = 0;     ///< balls changed
    };

    /// A power-up of that kind was placed.
    void CountAppeared(const std::string& kind) { ++counts_[kind].appeared; }
    /// A ball flew into a power-up of that kind.
    void CountTaken(const std::string& kind) { ++counts_[kind].taken; }
    /// The counts by kind name ("pwr_MoreBalls"), kinds never met left out.
    const std::map<std::string, Counts>& ByKind() const { return counts_; }

    /// The counters of this process.
    static PowerupStatistics& Current();
    /// Back to zero.
    static void Reset();

private:
    std::map<std::string, Counts> counts_;
};

}  // namespace vellix
