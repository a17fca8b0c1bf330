#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace platform {

Random::Random(std::uint64_t seed) : engine_(seed) {}

void Random::Seed(std::uint64_t seed) { engine_.seed(seed); }

int Random::Range(int low, int high) {
    if (high <= low) return low;
    // Width computed in 64 bits so that the full int range never overflows.
    const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    const std::uint64_t draw = engine_() % width;
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(draw));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 gives an even spread on [0, 1] with both ends reachable.
    const std::uint64_t bits = engine_() >> 40;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float low, float high) { return low + (high - low) * Value(); }

Vec3 Random::InsideUnitSphere() {
    while (true) {
        const Vec3 candidate{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (candidate.SquaredLength() <= 1.0f) return candidate;
    }
}

namespace {
// The game's seeded stream, in the current Runtime.
struct SharedRandom {
    Random random;
};
}  // namespace

Random& Random::Shared() { return Runtime::Current().Get<SharedRandom>().random; }

}  // namespace platform
