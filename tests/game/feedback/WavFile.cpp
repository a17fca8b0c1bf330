/*
 * Writes a clip's interleaved 16-bit samples behind a 44-byte RIFF header. Numbers are split into
 * bytes by shifting, lowest byte first, so the file is little-endian whatever the host. A failed
 * write leaves the stream in a failed state, so one test of it at the end covers them all.
 */
#include "game/feedback/WavFile.h"

#include <cstdint>
#include <fstream>

namespace vellix::testing {
namespace {

void Put32(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

void Put16(std::ofstream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

}  // namespace

bool WriteWavFile(const platform::AudioClip& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    constexpr std::uint16_t kChannels = 2;
    constexpr std::uint16_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(clip.FrameCount() * kChannels * kBytesPerSample);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. One
    // stereo frame of 4 bytes gives 40.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, kChannels);
    Put32(out, platform::AudioClip::kSampleRate);
    Put32(out, platform::AudioClip::kSampleRate * kChannels * kBytesPerSample);
    Put16(out, kChannels * kBytesPerSample);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::size_t i = 0; i < clip.FrameCount() * kChannels; ++i) {
        Put16(out, static_cast<std::uint16_t>(clip.Samples()[i]));
    }
    return static_cast<bool>(out);
}

}  // namespace vellix::testing
