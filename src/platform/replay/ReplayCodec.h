#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/replay/Replay.h"

namespace platform {

/// The replay file format: "VXRP", a format byte, the payload's size, then the payload
/// compressed with zlib (whose checksum finds damage). The payload, in varints and fixed words:
/// the simulation version, seed and clock, the settings, the frames (ReplayFrameWriter), the
/// events and checkpoints as differences of their frames, and the final score.
namespace ReplayCodec {

inline constexpr std::uint8_t kFormatVersion = 1;
/// The most a payload may unpack to, bytes (a day of play is far less).
inline constexpr std::size_t kMostPayloadBytes = 64u << 20;
/// The most frames a replay may hold: a day and a bit at 60 steps a second.
inline constexpr std::uint32_t kMostFrames = 6'000'000;

/// The file's bytes.
std::string Encode(const Replay& replay);

/// Why bytes are not a replay, in one line: not this game's format, a newer format, or damaged.
struct DecodeError {
    enum class Kind { Foreign, Damaged } kind;
    std::string message;
};

/// The replay in bytes, or why there is none (error is set then). The frames are checked to the
/// last byte, so a replay that decodes plays to its end.
std::optional<Replay> Decode(std::string_view bytes, DecodeError& error);

}  // namespace ReplayCodec

}  // namespace platform
