#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/replay/Replay.h"

namespace platform {
class Engine;
}

namespace vellix {

/// What playing a replay again found.
struct ReplayVerdict {
    bool verified = false;       ///< every step played, every checkpoint and the score the same
    bool sameSimulation = true;  ///< recorded by the simulation this build plays
    bool timedOut = false;       ///< the CPU time allowed ran out before the end
    std::int64_t recordedScore = 0;
    std::optional<std::int64_t> replayedScore;
    std::uint32_t frames = 0;  ///< steps recorded
    std::uint32_t framesPlayed = 0;
    std::uint32_t checkpoints = 0;
    std::uint32_t checkpointsMatched = 0;
    std::optional<std::uint32_t> divergedAtFrame;  ///< the step whose checkpoint first differed

    nlohmann::json ToJson() const;
    std::string ToText() const;
};

/// Plays replays again with the game's own simulation, on a scene of its own: the preference
/// store in memory (holding the settings the replay carries), no ads, no online board, nothing
/// written to the data folder. Headless it verifies as fast as it can; in a window it is the
/// watch mode (Space pauses, Right or Up goes faster, Left or Down slower: 1x, 2x, 4x; Escape
/// closes it).
class ReplayPlayback {
public:
    struct Options {
        /// CPU seconds the playback may take (0: no limit); past it the verdict says timedOut.
        double cpuSecondsLimit = 0.0;
        /// Changes the simulation before the first step (tests: a deliberately different one).
        std::function<void(platform::Engine&)> adjustSimulation;
        /// Stop at the first checkpoint that differs (headless verification does).
        bool stopAtDivergence = true;
    };

    /// Plays replay headless, undrawn and silent, and says what it found.
    static ReplayVerdict Verify(const platform::Replay& replay, const Options& options);
    static ReplayVerdict Verify(const platform::Replay& replay) { return Verify(replay, Options{}); }
    struct WatchOptions {
        double speed = 1.0;       ///< 1, 2 or 4 at the start
        bool closeAtEnd = false;  ///< close the window once the run has been played
    };
    /// Shows replay in a window until it is closed (or played, with closeAtEnd); what it found,
    /// or nullopt when no window could be opened.
    static std::optional<ReplayVerdict> Watch(const platform::Replay& replay, const WatchOptions& options);

    /// The command line's --replay: reads the file and verifies it headless (printing the
    /// verdict, as JSON with json) or watches it in a window. Returns the exit code: 0 verified
    /// (or watched), 3 diverged, 2 damaged or foreign (one line on standard error).
    static int RunFile(const std::string& path, bool headless, bool json);

    static constexpr int kDivergedExitCode = 3;
    static constexpr int kBadFileExitCode = 2;
};

}  // namespace vellix
