#pragma once

#include <cstdint>
#include <random>

#include "platform/core/Vec3.h"

namespace platform {

/// The seedable random source. One shared instance serves the game's rules so that a seeded run
/// is reproducible; what is only seen or heard draws from the engine's presentation stream
/// (Engine::PresentationRandom) instead, so that drawing frames never shifts the rules' sequence.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed);

    /// Restarts the sequence from a seed.
    void Seed(std::uint64_t seed);
    /// An integer in [low, high); returns low when high <= low.
    int Range(int low, int high);
    /// A float in [low, high], both bounds included.
    float Range(float low, float high);
    /// A point inside the unit sphere (length at most 1).
    Vec3 InsideUnitSphere();
    /// A float in [0, 1].
    float Value();
    /// 64 random bits, for seeding another run.
    std::uint64_t NextSeed() { return engine_(); }

    /// The shared source the game's rules draw from (seeded by --seed); never for presentation.
    static Random& Shared();

private:
    std::mt19937_64 engine_;
};

}  // namespace platform
