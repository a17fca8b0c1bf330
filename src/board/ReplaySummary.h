#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

/// What the board reads of a replay file without playing it: the facts it checks at once before
/// a submission waits for a worker to play it again. It reads the game's replay format ("VXRP",
/// a format byte, the payload's size, the payload compressed with zlib) through every field, so
/// a file that reads here has the shape a worker can play; only the frames' own bytes are left
/// to the worker.
struct ReplaySummary {
    std::string simulation;    ///< which simulation recorded it ("vellix 0.2.0 rules 1")
    std::uint64_t seed = 0;    ///< the game's random source at the run's start
    std::uint32_t frames = 0;  ///< fixed steps of 1/60 s recorded: the run's own length
    std::uint32_t checkpoints = 0;
    std::int64_t finalScore = 0;  ///< the score in the replay's end record
    bool runOver = false;         ///< the run ended in game over rather than being cut short

    /// The run's length in seconds, from its steps.
    double Seconds() const { return frames / 60.0; }

    /// The summary of bytes, or nothing with why set (one line) when they are not a replay of
    /// this format, are damaged, or unpack to more than mostPayloadBytes.
    static std::optional<ReplaySummary> Read(std::string_view bytes, std::size_t mostPayloadBytes, std::string& why);
};

}  // namespace board
