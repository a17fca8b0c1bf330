#pragma once

namespace vellix::synth {

/// A resonant two-pole filter (Chamberlin's state-variable form), used to colour noise: hats,
/// snares, the whoosh of a power-up appearing. Cheap enough to retune every sample for sweeps.
class StateVariableFilter {
public:
    /// Which of its outputs the filter gives.
    enum class Mode { Lowpass, Bandpass, Highpass };

    /// The highest cutoff in Hz this form stays stable at (44100 Hz sampling); higher is clamped.
    static constexpr double kMaximumCutoff = 7000.0;

    /// damping: 2 = no resonance, lower rings more (0.2 .. 2).
    StateVariableFilter(Mode mode, double damping);

    /// Sets the cutoff (or centre) frequency in Hz.
    void SetCutoff(double hertz);
    /// Filters one sample.
    float Process(float input);

private:
    Mode mode_;
    double damping_;
    double coefficient_ = 0.0;
    double low_ = 0.0;
    double band_ = 0.0;
};

}  // namespace vellix::synth
