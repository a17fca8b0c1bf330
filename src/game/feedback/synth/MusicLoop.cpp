#include "game/feedback/synth/MusicLoop.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "game/feedback/synth/Synthesizer.h"

namespace vellix::synth {
namespace {

using Mode = StateVariableFilter::Mode;

constexpr double kBeat = MusicLoop::BeatSeconds();
constexpr double kBar = kBeat * MusicLoop::kBeatsPerBar;
constexpr double kPass = kBar * MusicLoop::kBarsPerPass;

// A chord as MIDI notes: the bass root and four tones voiced around middle C.
struct Chord {
    double root;
    std::array<double, 4> tones;
};
// IV–V–iii–vi in C: it keeps turning without ever settling, which suits a loop.
constexpr std::array<Chord, MusicLoop::kBarsPerPass> kProgression = {{
    {41, {53, 57, 60, 64}},  // Fmaj7
    {43, {55, 59, 62, 65}},  // G7
    {40, {52, 55, 59, 62}},  // Em7
    {45, {57, 60, 64, 67}},  // Am7
}};

// A note of a part: where it starts in beats from the bar (or phrase), its length in beats, and
// its pitch (a MIDI note, or an offset from the chord's root for the bass).
struct Note {
    double beat;
    double beats;
    double pitch;
};

void RenderPad(StereoBuffer& pass) {
    for (std::size_t bar = 0; bar < kProgression.size(); ++bar) {
        for (std::size_t i = 0; i < 4; ++i) {
            const double hertz = Synthesizer::NoteHz(kProgression[bar].tones[i]);
            const double side = i % 2 == 0 ? -0.35 : 0.35;
            // Two slightly detuned voices on opposite sides: a slow, wide shimmer. The release
            // overlaps the next chord's attack, so the chords melt into each other.
            for (const double detune : {0.997, 1.003}) {
                Synthesizer::Render(Tone{.start = static_cast<double>(bar) * kBar,
                                         .length = kBar + 0.8,
                                         .startHz = hertz * detune,
                                         .endHz = hertz * detune,
                                         .attack = 0.5,
                                         .decay = 6.0,
                                         .release = 0.8,
                                         .gain = 0.06,
                                         .pan = detune < 1.0 ? side : -side,
                                         .wave = Wave::Triangle},
                                    pass);
            }
        }
    }
}

void RenderBass(StereoBuffer& pass) {
    // Root, a push on the "and" of two, the fifth, the octave and back to the fifth.
    constexpr std::array<Note, 5> kPattern = {{{0, 1.5, 0}, {1.5, 0.5, 0}, {2, 1, 7}, {3, 0.5, 12}, {3.5, 0.5, 7}}};
    for (std::size_t bar = 0; bar < kProgression.size(); ++bar) {
        for (const Note& note : kPattern) {
            const double hertz = Synthesizer::NoteHz(kProgression[bar].root + note.pitch);
            const double start = static_cast<double>(bar) * kBar + note.beat * kBeat;
            const double length = note.beats * kBeat * 0.9;
            Synthesizer::Render(Tone{.start = start,
                                     .length = length,
                                     .startHz = hertz,
                                     .endHz = hertz,
                                     .attack = 0.004,
                                     .decay = 0.4,
                                     .release = 0.04,
                                     .gain = 0.42},
                                pass);
            // A touch of triangle so the line carries on small speakers.
            Synthesizer::Render(Tone{.start = start,
                                     .length = length,
                                     .startHz = hertz * 2,
                                     .endHz = hertz * 2,
                                     .attack = 0.004,
                                     .decay = 0.15,
                                     .release = 0.04,
                                     .gain = 0.08,
                                     .wave = Wave::Triangle},
                                pass);
        }
    }
}

void RenderDrums(StereoBuffer& pass) {
    for (int bar = 0; bar < MusicLoop::kBarsPerPass; ++bar) {
        const double barStart = bar * kBar;
        for (const double beat : {0.0, 2.0}) {  // a soft kick
            Synthesizer::Render(Tone{.start = barStart + beat * kBeat,
                                     .length = 0.3,
                                     .startHz = 130,
                                     .endHz = 42,
                                     .attack = 0.001,
                                     .decay = 0.09,
                                     .release = 0.05,
                                     .gain = 0.55},
                                pass);
        }
        for (const double beat : {1.0, 3.0}) {  // a brushed snare
            const double start = barStart + beat * kBeat;
            Synthesizer::Render(NoiseBurst{.start = start,
                                           .length = 0.16,
                                           .attack = 0.002,
                                           .decay = 0.05,
                                           .release = 0.04,
                                           .gain = 0.22,
                                           .pan = 0.1,
                                           .filter = Mode::Bandpass,
                                           .cutoffStartHz = 2200,
                                           .cutoffEndHz = 1600,
                                           .damping = 0.9,
                                           .seed = static_cast<std::uint32_t>(100 + bar * 4 + beat)},
                                pass);
            Synthesizer::Render(Tone{.start = start,
                                     .length = 0.08,
                                     .startHz = 210,
                                     .endHz = 170,
                                     .attack = 0.001,
                                     .decay = 0.03,
                                     .release = 0.02,
                                     .gain = 0.12},
                                pass);
        }
        for (int eighth = 1; eighth < 8; eighth += 2) {  // hats on the off-beats, the last one open
            const bool open = eighth == 7;
            Synthesizer::Render(NoiseBurst{.start = barStart + eighth * kBeat / 2,
                                           .length = open ? 0.2 : 0.06,
                                           .attack = 0.001,
                                           .decay = open ? 0.07 : 0.014,
                                           .release = 0.02,
                                           .gain = 0.12,
                                           .pan = 0.3,
                                           .filter = Mode::Highpass,
                                           .cutoffStartHz = 7000,
                                           .cutoffEndHz = 7000,
                                           .seed = static_cast<std::uint32_t>(200 + bar * 8 + eighth)},
                                pass);
        }
    }
}

// How long echoes and releases ring on after a bar's last note, seconds.
constexpr double kTail = 2.5;
// The echo of the arpeggio and the melody: a dotted eighth, sides swapping.
constexpr double kEchoBeats = 0.75;

// Renders one bar of a part with its echo into scratch, then lays it into the song at each bar
// given. Bars that repeat are rendered once, and the scratch buffer (a bar plus the tail) is the
// only extra memory: at start-up fresh pages cost about as much as synthesis.
template <typename RenderBar>
void LayBar(StereoBuffer& scratch, StereoBuffer& song, RenderBar&& render, float echoFeedback, int echoTaps,
            std::initializer_list<int> songBars) {
    scratch.Clear();
    render(scratch);
    scratch.AddEcho(StereoBuffer::FrameAt(kBeat * kEchoBeats), echoFeedback, echoTaps, true);
    for (const int bar : songBars) song.MixIn(scratch, StereoBuffer::FrameAt(bar * kBar));
}

// One bar of the arpeggio: eighths through the chord, an octave up and beyond.
void RenderArpeggioBar(const std::array<int, 8>& pattern, const Chord& chord, StereoBuffer& out) {
    for (std::size_t step = 0; step < pattern.size(); ++step) {
        const int index = pattern[step];
        const double note = chord.tones[static_cast<std::size_t>(index % 4)] + 12.0 * (1 + index / 4);
        const double hertz = Synthesizer::NoteHz(note);
        Synthesizer::Render(Tone{.start = static_cast<double>(step) * kBeat / 2,
                                 .length = 0.55,
                                 .startHz = hertz,
                                 .endHz = hertz,
                                 .attack = 0.002,
                                 .decay = 0.2,
                                 .release = 0.1,
                                 .gain = 0.13,
                                 .pan = step % 2 ? 0.3 : -0.3,
                                 .fmRatio = 2.0,
                                 .fmIndex = 1.3,
                                 .fmDecay = 0.07},
                            out);
    }
}

// Eight bars over the last two passes; it comes to rest on A as the loop turns back.
const std::vector<std::vector<Note>>& MelodyBars() {
    static const std::vector<std::vector<Note>> bars = {
        {{0, 1, 69}, {1, 1, 72}, {2, 2, 76}},
        {{0, 1.5, 74}, {1.5, 0.5, 72}, {2, 1, 71}, {3, 1, 67}},
        {{0, 2, 71}, {2, 1, 74}, {3, 1, 76}},
        {{0, 3, 72}},
        {{0, 1, 69}, {1, 1, 72}, {2, 1.5, 77}, {3.5, 0.5, 76}},
        {{0, 2, 74}, {2, 1, 71}, {3, 1, 74}},
        {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 71}},
        {{0, 4, 69}},
    };
    return bars;
}

void RenderMelodyBar(const std::vector<Note>& notes, StereoBuffer& out) {
    for (const Note& note : notes) {
        const double hertz = Synthesizer::NoteHz(note.pitch);
        Synthesizer::Render(Tone{.start = note.beat * kBeat,
                                 .length = note.beats * kBeat + 0.15,
                                 .startHz = hertz,
                                 .endHz = hertz,
                                 .attack = 0.03,
                                 .decay = 1.4,
                                 .release = 0.15,
                                 .gain = 0.2,
                                 .fmRatio = 1.0,
                                 .fmIndex = 0.7,
                                 .fmDecay = 0.4,
                                 .vibratoHz = 5.0,
                                 .vibratoSemitones = 0.12},
                            out);
    }
}

}  // namespace

std::size_t MusicLoop::Frames() { return StereoBuffer::FrameAt(kPass) * kPasses; }

StereoBuffer MusicLoop::Render() {
    // Pads, bass and drums are the same in every pass: one pass, laid down four times.
    const std::size_t passFrames = StereoBuffer::FrameAt(kPass);
    StereoBuffer song(Frames(), true);
    {
        StereoBuffer rhythm(passFrames, true);
        RenderPad(rhythm);
        RenderBass(rhythm);
        RenderDrums(rhythm);
        for (int pass = 0; pass < kPasses; ++pass) song.MixIn(rhythm, passFrames * static_cast<std::size_t>(pass));
    }
    // The arpeggio climbs in the odd passes and weaves in the even ones; each bar's echo rings
    // on into the next bar, and the last bar's into the first.
    StereoBuffer scratch = StereoBuffer::ForSeconds(kBar + kTail);
    constexpr std::array<int, 8> kClimbing = {0, 1, 2, 3, 4, 3, 2, 1};
    constexpr std::array<int, 8> kWeaving = {0, 2, 4, 2, 1, 3, 5, 3};
    for (int bar = 0; bar < kBarsPerPass; ++bar) {
        const Chord& chord = kProgression[static_cast<std::size_t>(bar)];
        LayBar(scratch, song, [&](StereoBuffer& out) { RenderArpeggioBar(kClimbing, chord, out); }, 0.35f, 3,
               {bar, 2 * kBarsPerPass + bar});
        LayBar(scratch, song, [&](StereoBuffer& out) { RenderArpeggioBar(kWeaving, chord, out); }, 0.35f, 3,
               {kBarsPerPass + bar, 3 * kBarsPerPass + bar});
    }
    const auto& melody = MelodyBars();
    for (std::size_t bar = 0; bar < melody.size(); ++bar) {
        LayBar(scratch, song, [&](StereoBuffer& out) { RenderMelodyBar(melody[bar], out); }, 0.25f, 2,
               {2 * kBarsPerPass + static_cast<int>(bar)});
    }
    return song;
}

}  // namespace vellix::synth
