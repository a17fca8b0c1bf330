#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace vellix::synth {

/// The shapes a tone can have.
enum class Wave {
    Sine,        ///< pure: chimes, bass, kicks
    Triangle,    ///< soft and hollow: pads, the shot
    SoftSquare,  ///< the first three odd harmonics of a square: a gentle retro buzz
};

/// Periodic waveforms by phase in cycles (1 = one period), fast enough to synthesise the whole
/// game's sound at start-up: the sine comes from a table rather than std::sin, and everything is
/// inline because the music alone takes millions of calls.
class Waveform {
public:
    static constexpr int kTableSize = 4096;

    /// sin(2π·cycles) for a phase within ±1e11 cycles (0 beyond); error below 1e-6.
    static float Sine(double cycles) {
        const double position = cycles * kTableSize;
        if (!(std::abs(position) < 1e15)) return 0.0f;  // keeps the integer conversion defined
        auto whole = static_cast<std::int64_t>(position);
        if (static_cast<double>(whole) > position) --whole;  // the floor, for negative phases too
        const float weight = static_cast<float>(position - static_cast<double>(whole));
        const auto index = static_cast<std::size_t>(whole & (kTableSize - 1));
        const float* table = sineTable_.data();
        return table[index] + (table[index + 1] - table[index]) * weight;
    }
    /// A triangle wave -1..1 in phase with Sine.
    static float Triangle(double cycles) {
        // 0 at phase 0, 1 at a quarter, like the sine.
        return static_cast<float>(1.0 - 4.0 * std::abs(Fraction(cycles + 0.25) - 0.5));
    }
    /// The named wave at a phase, -1..1 (SoftSquare peaks a little below 1).
    static float Shape(Wave wave, double cycles) {
        switch (wave) {
            case Wave::Sine: return Sine(cycles);
            case Wave::Triangle: return Triangle(cycles);
            case Wave::SoftSquare: return 0.8f * (Sine(cycles) + Sine(3.0 * cycles) / 3.0f + Sine(5.0 * cycles) / 5.0f);
        }
        return 0.0f;
    }

private:
    using SineTable = std::array<float, kTableSize + 1>;
    /// One period plus the first entry again, so that interpolation never reads past the end.
    static SineTable BuildSineTable();
    /// Filled before main() starts; read directly, since a function-local static would cost a
    /// call and a guard on every sample.
    static inline const SineTable sineTable_ = BuildSineTable();

    /// cycles minus its floor, in 0..1, for phases within ±1e15 (0 beyond); by truncation, which
    /// is far cheaper than std::floor here.
    static double Fraction(double cycles) {
        if (!(std::abs(cycles) < 1e15)) return 0.0;  // keeps the integer conversion defined
        const double fraction = cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
        return fraction < 0.0 ? fraction + 1.0 : fraction;
    }
};

}  // namespace vellix::synth
