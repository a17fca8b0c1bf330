#include "game/feedback/synth/Synthesizer.h"

#include <algorithm>
#include <cmath>

#include "game/feedback/synth/Envelope.h"

namespace vellix::synth {
namespace {

constexpr double kRate = platform::AudioClip::kSampleRate;

// Constant-power panning: the sum of both sides' power stays the same across the field.
struct PanGains {
    float left;
    float right;
};
PanGains Pan(double pan) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * M_PI / 4.0;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// White noise from a 32-bit xorshift: cheap, and the same at every start-up.
class WhiteNoise {
public:
    explicit WhiteNoise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483648.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

// Keeps a phase near 0..1 so it stays precise; one subtraction suffices for any audible pitch,
// and the waveforms accept a phase a little beyond 1 anyway.
void WrapPhase(double& phase) {
    if (phase >= 1.0) phase -= 1.0;
}

// The tone's inner loop, made once per wave and for each kind of modulation, so that the
// millions of samples of the music pay for no per-sample choice they do not need.
template <Wave kWave, bool kFrequencyModulated, bool kVibrato>
void RenderTone(const Tone& tone, std::size_t first, std::size_t frames, StereoBuffer& out) {
    Envelope envelope(tone.attack, tone.decay, tone.release, frames);
    const PanGains pan = Pan(tone.pan);
    const double glide = std::pow(tone.endHz / tone.startHz, 1.0 / static_cast<double>(frames));
    const double indexFactor = tone.fmDecay > 0.0 ? std::exp(-1.0 / (tone.fmDecay * kRate)) : 1.0;
    const double vibratoDepth = tone.vibratoSemitones * std::log(2.0) / 12.0;  // small: 2^x ≈ 1 + x ln 2
    const double vibratoStep = tone.vibratoHz / kRate;
    const float gain = static_cast<float>(tone.gain);
    double step = tone.startHz / kRate;          // cycles per sample, gliding
    double index = tone.fmIndex / (2.0 * M_PI);  // in cycles, as the waveforms take phase
    double phase = 0.0, modulatorPhase = 0.0, vibratoPhase = 0.0;
    out.Write(first, frames, pan.left * gain, pan.right * gain, [&] {
        double offset = 0.0;
        double stepNow = step;
        // Once the decaying depth is far below hearing (a ten-thousandth of a cycle) the modulator
        // is skipped for the rest of the note: bells spend most of their length as plain sines.
        if constexpr (kFrequencyModulated) {
            if (index > 1e-4) {
                offset = index * Waveform::Sine(modulatorPhase);
                modulatorPhase += step * tone.fmRatio;
                WrapPhase(modulatorPhase);
                index *= indexFactor;
            }
        }
        if constexpr (kVibrato) {
            stepNow *= 1.0 + vibratoDepth * Waveform::Sine(vibratoPhase);
            vibratoPhase += vibratoStep;
            WrapPhase(vibratoPhase);
        }
        const float value = Waveform::Shape(kWave, phase + offset) * envelope.Next();
        phase += stepNow;
        WrapPhase(phase);
        step *= glide;
        return value;
    });
}

template <Wave kWave, bool kFrequencyModulated>
void RenderTone(const Tone& tone, std::size_t first, std::size_t frames, StereoBuffer& out) {
    if (tone.vibratoHz > 0.0) RenderTone<kWave, kFrequencyModulated, true>(tone, first, frames, out);
    else RenderTone<kWave, kFrequencyModulated, false>(tone, first, frames, out);
}

template <Wave kWave>
void RenderTone(const Tone& tone, std::size_t first, std::size_t frames, StereoBuffer& out) {
    if (tone.fmRatio > 0.0) RenderTone<kWave, true>(tone, first, frames, out);
    else RenderTone<kWave, false>(tone, first, frames, out);
}

}  // namespace

void Synthesizer::Render(const Tone& tone, StereoBuffer& out) {
    const std::size_t first = StereoBuffer::FrameAt(tone.start);
    const std::size_t frames = StereoBuffer::FrameAt(tone.length);
    if (frames == 0 || !(tone.startHz > 0.0) || !(tone.endHz > 0.0)) return;
    switch (tone.wave) {
        case Wave::Sine: RenderTone<Wave::Sine>(tone, first, frames, out); break;
        case Wave::Triangle: RenderTone<Wave::Triangle>(tone, first, frames, out); break;
        case Wave::SoftSquare: RenderTone<Wave::SoftSquare>(tone, first, frames, out); break;
    }
}

void Synthesizer::Render(const NoiseBurst& burst, StereoBuffer& out) {
    const std::size_t first = StereoBuffer::FrameAt(burst.start);
    const std::size_t frames = StereoBuffer::FrameAt(burst.length);
    if (frames == 0 || !(burst.cutoffStartHz > 0.0) || !(burst.cutoffEndHz > 0.0)) return;
    Envelope envelope(burst.attack, burst.decay, burst.release, frames);
    const PanGains pan = Pan(burst.pan);
    const float gain = static_cast<float>(burst.gain);
    const double glide = std::pow(burst.cutoffEndHz / burst.cutoffStartHz, 1.0 / static_cast<double>(frames));
    WhiteNoise noise(burst.seed);
    StateVariableFilter filter(burst.filter, burst.damping);
    double cutoff = burst.cutoffStartHz;
    out.Write(first, frames, pan.left * gain, pan.right * gain, [&] {
        filter.SetCutoff(cutoff);
        cutoff *= glide;
        return filter.Process(noise.Next()) * envelope.Next();
    });
}

double Synthesizer::NoteHz(double midiNote) { return 440.0 * std::exp2((midiNote - 69.0) / 12.0); }

}  // namespace vellix::synth
