#pragma once

#include <cstdint>

namespace vellix {

/// A 64-bit digest of what a run's outcome rests on: every ball in the scene (id, level, size,
/// state flags, place, velocity, flight timer, whether its body and collider take part), the bar
/// (place and width), the score, the game state and the time scale, all bit for bit. Two runs
/// with the same digest at a step are, as far as play goes, in the same state.
class RunDigest {
public:
    static std::uint64_t Compute();
};

}  // namespace vellix
