#include "game/feedback/synth/StereoBuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vellix::synth {

StereoBuffer::StereoBuffer(std::size_t frames, bool looping)
    : left_(std::max<std::size_t>(frames, 1), 0.0f),
      right_(std::max<std::size_t>(frames, 1), 0.0f),
      looping_(looping) {}

StereoBuffer StereoBuffer::ForSeconds(double seconds, bool looping) { return StereoBuffer(FrameAt(seconds), looping); }

std::size_t StereoBuffer::FrameAt(double seconds) {
    return seconds > 0.0 ? static_cast<std::size_t>(std::llround(seconds * platform::AudioClip::kSampleRate)) : 0;
}

namespace {

// Adds source × gain into target from atFrame on, wrapping past its end or dropping what is past
// it. Plain loops over contiguous runs, which the compiler vectorises: the music mixes and echoes
// tens of millions of samples.
void AddRun(std::vector<float>& target, const std::vector<float>& source, std::size_t atFrame, float gain, bool wrap) {
    const std::size_t size = target.size();
    std::size_t done = 0;
    std::size_t at = wrap ? atFrame % size : atFrame;
    while (done < source.size() && at < size) {
        const std::size_t run = std::min(source.size() - done, size - at);
        float* out = target.data() + at;
        const float* in = source.data() + done;
        for (std::size_t i = 0; i < run; ++i) out[i] += in[i] * gain;
        done += run;
        at = wrap ? 0 : size;
    }
}

}  // namespace

void StereoBuffer::Clear() {
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
}

void StereoBuffer::MixIn(const StereoBuffer& other, std::size_t atFrame, float gain) {
    AddRun(left_, other.left_, atFrame, gain, looping_);
    AddRun(right_, other.right_, atFrame, gain, looping_);
}

void StereoBuffer::AddEcho(std::size_t delayFrames, float feedback, int taps, bool pingPong) {
    if (looping_) {
        AddEchoFrom(StereoBuffer(*this), delayFrames, feedback, taps, pingPong);
        return;
    }
    // Without wrapping every echo lands later than the sample it repeats. Walking back in blocks
    // no longer than the delay, each block is read before any echo lands in it, and its echoes land
    // in blocks already read: no copy of the dry sound is needed, and the inner loops vectorise.
    float gains[kMaximumTaps];
    const int tapCount = std::clamp(taps, 0, kMaximumTaps);
    for (int tap = 0; tap < tapCount; ++tap) gains[tap] = tap == 0 ? feedback : gains[tap - 1] * feedback;
    const std::size_t size = Frames();
    const std::size_t block = std::max<std::size_t>(delayFrames, 1);
    for (std::size_t end = size; end > 0;) {
        const std::size_t begin = end > block ? end - block : 0;
        for (int tap = 0; tap < tapCount; ++tap) {
            const std::size_t offset = delayFrames * static_cast<std::size_t>(tap + 1);
            if (offset == 0 || begin + offset >= size) continue;
            const std::size_t count = std::min(end, size - offset) - begin;
            const bool swap = pingPong && tap % 2 == 0;
            const float* fromLeft = (swap ? right_ : left_).data() + begin;
            const float* fromRight = (swap ? left_ : right_).data() + begin;
            float* toLeft = left_.data() + begin + offset;
            float* toRight = right_.data() + begin + offset;
            for (std::size_t i = 0; i < count; ++i) toLeft[i] += fromLeft[i] * gains[tap];
            for (std::size_t i = 0; i < count; ++i) toRight[i] += fromRight[i] * gains[tap];
        }
        end = begin;
    }
}

void StereoBuffer::AddEchoFrom(const StereoBuffer& dry, std::size_t delayFrames, float feedback, int taps,
                               bool pingPong) {
    float gain = 1.0f;
    for (int tap = 1; tap <= std::min(taps, kMaximumTaps); ++tap) {
        gain *= feedback;
        const bool swap = pingPong && tap % 2 == 1;
        const std::size_t offset = delayFrames * static_cast<std::size_t>(tap);
        AddRun(left_, swap ? dry.right_ : dry.left_, offset, gain, looping_);
        AddRun(right_, swap ? dry.left_ : dry.right_, offset, gain, looping_);
    }
}

float StereoBuffer::Peak() const {
    float peak = 0.0f;
    for (std::size_t i = 0; i < Frames(); ++i) peak = std::max({peak, std::abs(left_[i]), std::abs(right_[i])});
    return peak;
}

void StereoBuffer::Saturate(float drive) {
    const float peak = Peak();
    if (peak <= 0.0f || drive <= 0.0f) return;
    const float scale = peak / std::tanh(drive);
    for (std::vector<float>* side : {&left_, &right_}) {
        for (float& sample : *side) sample = scale * std::tanh(drive * sample / peak);
    }
}

float StereoBuffer::GainToPeak(float dbfs) const {
    const float peak = Peak();
    return peak > 0.0f ? std::pow(10.0f, dbfs / 20.0f) / peak : 1.0f;
}

platform::AudioClipRef StereoBuffer::ToClip(std::string name, float gain) const {
    std::vector<std::int16_t> samples(Frames() * 2);
    const auto convert = [gain](float value) {
        // Clamped first: a float beyond full scale (or NaN) must never reach the int conversion.
        value *= gain;
        const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
        const float scaled = clamped * 32767.0f;
        return static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));  // rounds half away
    };
    for (std::size_t i = 0; i < Frames(); ++i) {
        samples[i * 2] = convert(left_[i]);
        samples[i * 2 + 1] = convert(right_[i]);
    }
    return std::make_shared<const platform::AudioClip>(std::move(name), std::move(samples));
}

}  // namespace vellix::synth
