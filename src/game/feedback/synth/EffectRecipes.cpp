/*
 * Builds the raw stereo sounds of the game's effects and of the new-best fanfare. Each recipe
 * opens a buffer of fixed length, has the synthesizer render tones and noise bursts into it one
 * after another, and returns it. SoundLibrary then brings the whole buffer to a set peak, so the
 * gains here only balance the layers of one sound against each other: raising one layer makes the
 * others quieter in the finished clip. Lengths and start times are in seconds and are tied to the
 * buffer's length, so a change to one usually means checking the other.
 */
#include "game/feedback/synth/EffectRecipes.h"

#include <array>

#include "game/feedback/synth/Synthesizer.h"

namespace vellix::synth {
namespace {

using Mode = StateVariableFilter::Mode;

}  // namespace

StereoBuffer EffectRecipes::MenuButton() {
    // The longest layer lasts 0.06 s, which leaves 0.02 s of the buffer after it. None of the
    // three layers sets a start, so they sound together as one click.
    StereoBuffer out = StereoBuffer::ForSeconds(0.08);
    Synthesizer::Render(Tone{.length = 0.06, .startHz = 1600, .endHz = 950, .attack = 0.0008, .decay = 0.016}, out);
    // Starts at exactly twice the body's 1600 Hz, an octave above it, but lasts half as long and
    // falls only to 2900 Hz, so it brightens the onset and leaves the end of the tick to the body.
    Synthesizer::Render(
        Tone{.length = 0.03, .startHz = 3200, .endHz = 2900, .attack = 0.0005, .decay = 0.005, .gain = 0.35}, out);
    // Equal start and end cutoffs keep the filter still. The high-pass thins out the noise below
    // 3000 Hz, so the burst adds snap without covering the body's 1600 to 950 Hz glide.
    Synthesizer::Render(NoiseBurst{.length = 0.012,
                                   .attack = 0.0003,
                                   .decay = 0.003,
                                   .gain = 0.5,
                                   .filter = Mode::Highpass,
                                   .cutoffStartHz = 3000,
                                   .cutoffEndHz = 3000,
                                   .seed = 11},
                        out);
    return out;
}

StereoBuffer EffectRecipes::GameOver() {
    // The last layer to end is the landing tone, at 1.25 + 0.38 = 1.63 s, just inside the 1.65 s.
    // The two glides share one length and one frequency ratio, 659.3 / 110 and 329.6 / 55, both
    // about 6, which keeps them an octave apart on the way down; change them as a pair. They run
    // to 1.35 s, so the landing begins 0.1 s before they stop and no gap opens between fall and
    // thud.
    StereoBuffer out = StereoBuffer::ForSeconds(1.65);
    // The fall: a buzz gliding from E5 down to A2, wavering as it goes.
    Synthesizer::Render(Tone{.length = 1.35,
                             .startHz = 659.3,
                             .endHz = 110.0,
                             .attack = 0.01,
                             .decay = 1.6,
                             .release = 0.25,
                             .gain = 0.7,
                             .wave = Wave::SoftSquare,
                             .vibratoHz = 6.0,
                             .vibratoSemitones = 0.6},
                        out);
    // An octave below, softer, for weight.
    Synthesizer::Render(Tone{.length = 1.35,
                             .startHz = 329.6,
                             .endHz = 55.0,
                             .attack = 0.02,
                             .decay = 1.6,
                             .release = 0.25,
                             .gain = 0.35,
                             .wave = Wave::Triangle},
                        out);
    // The landing.
    Synthesizer::Render(Tone{.start = 1.25,
                             .length = 0.38,
                             .startHz = 95,
                             .endHz = 38,
                             .attack = 0.003,
                             .decay = 0.12,
                             .release = 0.05,
                             .gain = 0.9},
                        out);
    // Shares its 1.25 s start with the low tone above, so that the two are heard as one impact;
    // move both together. It ends first, at 1.45 s against 1.63 s, and its cutoff falls from 900
    // to 200 Hz, so the impact darkens as it fades.
    Synthesizer::Render(NoiseBurst{.start = 1.25,
                                   .length = 0.2,
                                   .attack = 0.001,
                                   .decay = 0.05,
                                   .gain = 0.5,
                                   .cutoffStartHz = 900,
                                   .cutoffEndHz = 200,
                                   .seed = 23},
                        out);
    return out;
}

StereoBuffer EffectRecipes::BallBounce() {
    // Exactly as long as the body tone below, so a longer body needs a longer buffer to be heard
    // whole.
    StereoBuffer out = StereoBuffer::ForSeconds(0.14);
    Synthesizer::Render(
        Tone{.length = 0.14, .startHz = 440, .endHz = 170, .attack = 0.001, .decay = 0.035, .release = 0.02}, out);
    // An inharmonic overtone that dies at once: the rubbery snap of the contact.
    Synthesizer::Render(
        Tone{.length = 0.03, .startHz = 1150, .endHz = 800, .attack = 0.0005, .decay = 0.008, .gain = 0.3}, out);
    // The click of the contact: at 8 ms it is over long before the 30 ms overtone and the 140 ms
    // body, so it marks only the onset.
    Synthesizer::Render(NoiseBurst{.length = 0.008,
                                   .attack = 0.0003,
                                   .decay = 0.002,
                                   .gain = 0.3,
                                   .cutoffStartHz = 4000,
                                   .cutoffEndHz = 4000,
                                   .seed = 5},
                        out);
    return out;
}

StereoBuffer EffectRecipes::BallReturn() {
    StereoBuffer out = StereoBuffer::ForSeconds(0.9);
    // E6 then B6: bells made by frequency modulation at a whole ratio, so they ring sweet, not clangy.
    const std::array<double, 2> notes = {88, 95};
    // The index sets both the delay and the side: the first note starts at 0 s slightly left, the
    // second at 0.085 s slightly right. A third entry would land on the right as well, since the
    // pan only tells the first note from the rest.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double start = 0.085 * static_cast<double>(i);
        const double hertz = Synthesizer::NoteHz(notes[i]);
        // Subtracting the start makes both bells end together at 0.8 s: the first lasts 0.8 s, the
        // second 0.715 s. The modulation decays faster than the tone, 0.12 against 0.28, so the
        // strike is bright and the ring that follows is purer.
        Synthesizer::Render(Tone{.start = start,
                                 .length = 0.8 - start,
                                 .startHz = hertz,
                                 .endHz = hertz,
                                 .attack = 0.002,
                                 .decay = 0.28,
                                 .release = 0.1,
                                 .gain = 0.6,
                                 .pan = i == 0 ? -0.2 : 0.2,
                                 .fmRatio = 2.0,
                                 .fmIndex = 1.8,
                                 .fmDecay = 0.12},
                            out);
        // A plain tone an octave below each bell gives it body. It sets no pan, unlike the bells,
        // and the later one ends at 0.085 + 0.5 = 0.585 s, leaving the bells to ring out alone.
        Synthesizer::Render(Tone{.start = start,
                                 .length = 0.5,
                                 .startHz = hertz / 2,
                                 .endHz = hertz / 2,
                                 .attack = 0.004,
                                 .decay = 0.2,
                                 .release = 0.1,
                                 .gain = 0.25},
                            out);
    }
    return out;
}

StereoBuffer EffectRecipes::BallShot() {
    StereoBuffer out = StereoBuffer::ForSeconds(0.17);
    Synthesizer::Render(Tone{.length = 0.16,
                             .startHz = 1250,
                             .endHz = 240,
                             .attack = 0.002,
                             .decay = 0.05,
                             .release = 0.03,
                             .wave = Wave::Triangle},
                        out);
    // The cutoff sweeps down from 6500 to 700 Hz alongside the falling tone, so air and pitch drop
    // together. The burst stops at 0.09 s and the tone carries on to 0.16 s.
    Synthesizer::Render(NoiseBurst{.length = 0.09,
                                   .attack = 0.002,
                                   .decay = 0.03,
                                   .release = 0.02,
                                   .gain = 0.45,
                                   .cutoffStartHz = 6500,
                                   .cutoffEndHz = 700,
                                   .seed = 7},
                        out);
    return out;
}

StereoBuffer EffectRecipes::PowerUpHit() {
    StereoBuffer out = StereoBuffer::ForSeconds(0.45);
    // C5 E5 G5 C6 E6, 45 ms apart: the classic "got it" climb.
    const std::array<double, 5> notes = {72, 76, 79, 84, 88};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double hertz = Synthesizer::NoteHz(notes[i]);
        const double start = 0.045 * static_cast<double>(i);
        // The last note starts at 4 × 0.045 = 0.18 s and gets the remaining 0.27 s, ending exactly
        // with the buffer. The others last 0.16 s, longer than three steps of 0.045 s, so up to
        // four notes overlap and the climb blends into a chord. A further note would start at
        // 0.225 s and shorten the held one to 0.225 s.
        Synthesizer::Render(Tone{.start = start,
                                 .length = i + 1 == notes.size() ? 0.45 - start : 0.16,
                                 .startHz = hertz,
                                 .endHz = hertz,
                                 .attack = 0.002,
                                 .decay = 0.09,
                                 .release = 0.03,
                                 .gain = 0.5,
                                 .wave = Wave::SoftSquare},
                            out);
    }
    // Rises two octaves, 350 to 1400 Hz, beneath the notes and ends at 0.3 s, while the last note
    // is still held.
    Synthesizer::Render(
        Tone{
            .length = 0.3, .startHz = 350, .endHz = 1400, .attack = 0.01, .decay = 0.15, .release = 0.06, .gain = 0.35},
        out);
    return out;
}

StereoBuffer EffectRecipes::PowerUpSpawn() {
    StereoBuffer out = StereoBuffer::ForSeconds(0.55);
    // Noise through a ringing band-pass that opens upward: air rushing in.
    Synthesizer::Render(NoiseBurst{.length = 0.55,
                                   .attack = 0.28,
                                   .decay = 0.2,
                                   .release = 0.12,
                                   .gain = 0.9,
                                   .filter = Mode::Bandpass,
                                   .cutoffStartHz = 500,
                                   .cutoffEndHz = 6000,
                                   .damping = 0.5,
                                   .seed = 31},
                        out);
    // The pitch triples over 0.5 s, and the 11 Hz vibrato fits five and a half wavers into that
    // time. The slow 0.2 s attack lets the tone swell in with the noise instead of striking ahead
    // of it.
    Synthesizer::Render(Tone{.length = 0.5,
                             .startHz = 330,
                             .endHz = 990,
                             .attack = 0.2,
                             .decay = 0.3,
                             .release = 0.12,
                             .gain = 0.35,
                             .vibratoHz = 11.0,
                             .vibratoSemitones = 0.4},
                        out);
    return out;
}

StereoBuffer EffectRecipes::SpecialPoint() {
    // The last ping starts at 0.34 s and lasts 0.3 s, so it ends at 0.64 s; a later entry in the
    // table has to fit within the 0.7 s too.
    StereoBuffer out = StereoBuffer::ForSeconds(0.7);
    // One row of the table below: the start in seconds, the note number given to NoteHz, and the
    // stereo position, negative to the left.
    struct Ping {
        double at;
        double note;
        double pan;
    };
    // High notes of the pentatonic scale, scattered in time and across the field; modulated at
    // the carrier's own frequency, as a higher ratio would fold above the top of the band.
    const std::array<Ping, 7> pings = {{{0.00, 100, -0.5},
                                        {0.04, 96, 0.4},
                                        {0.08, 103, -0.2},
                                        {0.13, 98, 0.6},
                                        {0.19, 105, -0.6},
                                        {0.26, 100, 0.3},
                                        {0.34, 108, 0.0}}};
    double gain = 0.6;
    for (const Ping& ping : pings) {
        const double hertz = Synthesizer::NoteHz(ping.note);
        Synthesizer::Render(Tone{.start = ping.at,
                                 .length = 0.3,
                                 .startHz = hertz,
                                 .endHz = hertz,
                                 .attack = 0.001,
                                 .decay = 0.07,
                                 .release = 0.05,
                                 .gain = gain,
                                 .pan = ping.pan,
                                 .fmRatio = 1.0,
                                 .fmIndex = 1.0,
                                 .fmDecay = 0.03},
                            out);
        // Lowered after the render, so the first ping plays at the full 0.6, the second at 0.51
        // and the seventh at about 0.23. The fade follows the order of the table rather than the
        // start times, so keep the rows sorted by time.
        gain *= 0.85;
    }
    // A faint high hiss under the pings. At a gain of 0.12 it stays below even the last ping's
    // 0.23, and it ends at 0.35 s, just after that ping begins.
    Synthesizer::Render(NoiseBurst{.length = 0.35,
                                   .attack = 0.005,
                                   .decay = 0.12,
                                   .release = 0.05,
                                   .gain = 0.12,
                                   .filter = Mode::Highpass,
                                   .cutoffStartHz = 6000,
                                   .cutoffEndHz = 7000,
                                   .seed = 41},
                        out);
    return out;
}

StereoBuffer EffectRecipes::NewBest() {
    StereoBuffer out = StereoBuffer::ForSeconds(0.8);
    // Do, mi, sol, do: each a little louder, the last held, spread from left to right.
    const std::array<double, 4> notes = {84, 88, 91, 96};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double hertz = Synthesizer::NoteHz(notes[i]);
        const bool last = i + 1 == notes.size();
        // For indices 0 to 3 the starts are 0, 0.08, 0.16 and 0.24 s, the gains 0.45 to 0.75 and
        // the pans -0.45, -0.15, 0.15 and 0.45. The short notes last 0.14 s, so each runs 0.06 s
        // into the next. The held note ends at 0.74 s; a fifth note would end at 0.82 s, past the
        // 0.8 s buffer, and its pan would reach 0.75.
        Synthesizer::Render(Tone{.start = 0.08 * static_cast<double>(i),
                                 .length = last ? 0.5 : 0.14,
                                 .startHz = hertz,
                                 .endHz = hertz,
                                 .attack = 0.004,
                                 .decay = last ? 0.3 : 0.08,
                                 .release = 0.08,
                                 .gain = 0.45 + 0.1 * static_cast<double>(i),
                                 .pan = -0.45 + 0.3 * static_cast<double>(i),
                                 .fmRatio = 2.0,
                                 .fmIndex = 0.8,
                                 .fmDecay = 0.1},
                            out);
    }
    return out;
}

}  // namespace vellix::synth
