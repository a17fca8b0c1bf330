#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace verify {

/// What playing a submitted replay again came to.
struct CheckResult {
    enum class Outcome {
        Verified,         ///< every checkpoint and the score matched
        Diverged,         ///< the run played differently from what it recorded (edited inputs, a raised score)
        Damaged,          ///< the file does not decode as a replay
        OtherSimulation,  ///< recorded by a simulation this worker does not play
        TimedOut,         ///< the CPU time allowed ran out
        Crashed,          ///< the playback ended without a verdict (a signal, a fault)
    };
    Outcome outcome = Outcome::Crashed;
    std::optional<std::int64_t> score;  ///< the score the run played to, when it got that far
    std::string detail;                 ///< one line on what was found

    /// Whether a refusal for this counts against the player: a foreign simulation or a crash of
    /// the playback is not the player's doing.
    bool CountsAgainstPlayer() const;
    static const char* NameOf(Outcome outcome);
};

/// Plays a replay file's bytes again with the game's own simulation (headless, undrawn, silent)
/// in a child process of its own, so that a hostile replay can neither hang nor crash the
/// worker: the child runs under RLIMIT_CPU (the playback also stops itself at the same CPU
/// time), its address space is capped, and the parent kills it when it outlives a wall-clock
/// bound (a child that waits without using CPU). Call from a single-threaded process.
class ReplayCheck {
public:
    struct Limits {
        double cpuBaseSeconds = 10.0;                  ///< CPU seconds any replay may take ...
        double cpuPerRunSecond = 0.05;                 ///< ... plus this per second of its run (20x real time)
        std::uint64_t addressSpaceBytes = 4ull << 30;  ///< the child's address space (not under sanitizers)
    };

    /// The CPU seconds allowed to a run of seconds.
    static double CpuSecondsFor(double seconds, const Limits& limits);
    /// Plays bytes again and says what it found.
    static CheckResult Run(const std::string& bytes, const Limits& limits);
    /// The same in this process, without a child: what the child runs.
    static CheckResult RunHere(const std::string& bytes, double cpuSeconds);
};

}  // namespace verify
