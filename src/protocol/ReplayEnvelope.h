#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/ByteReader.h"

namespace platform {

/// The outside of a replay file, which the game that records and plays replays and the board
/// that checks them both read: "VXRP", a format byte, the payload's size, then the payload
/// compressed with zlib (whose checksum finds damage). Also the bounds every reader of the
/// payload keeps to, so a file one of them takes is one the other takes too.
namespace ReplayEnvelope {

inline constexpr std::uint8_t kFormatVersion = 1;
/// The most a payload may unpack to, bytes (a day of play is far less).
inline constexpr std::size_t kMostPayloadBytes = 64u << 20;
/// The most frames a replay may hold: a day and a bit at 60 steps a second.
inline constexpr std::uint32_t kMostFrames = 6'000'000;
inline constexpr std::size_t kMostVersionBytes = 128;
inline constexpr std::size_t kMostSettings = 64;
inline constexpr std::size_t kMostSettingBytes = 256;
/// A run's events are a few per minute; this bounds a damaged count, not a real run.
inline constexpr std::uint64_t kMostEvents = 1'000'000;
inline constexpr std::size_t kMostEventTextBytes = 256;

/// Why bytes are not a replay, in one line: not this game's format, a newer format, or damaged.
struct DecodeError {
    enum class Kind { Foreign, Damaged } kind;
    std::string message;
};

/// The file's bytes around a payload.
std::string Wrap(const std::string& payload);

/// The payload inside bytes, or nothing with error set: not a replay, another format, damaged,
/// or unpacking to more than mostPayloadBytes.
std::optional<std::string> Unwrap(std::string_view bytes, std::size_t mostPayloadBytes, DecodeError& error);

/// The frame of the next event or checkpoint, stored as steps after the one before: entries only
/// go forward and none lies past the run's last frame.
std::uint32_t NextFrame(ByteReader& in, std::uint32_t frame, std::uint32_t lastFrame);

}  // namespace ReplayEnvelope

}  // namespace platform
