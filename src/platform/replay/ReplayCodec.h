#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/replay/Replay.h"
#include "protocol/ReplayEnvelope.h"

namespace platform {

/// The replay file's payload inside its envelope (protocol/ReplayEnvelope.h), in varints and
/// fixed words: the simulation version, seed and clock, the settings, the frames
/// (ReplayFrameWriter), the events and checkpoints as differences of their frames, and the final
/// score.
namespace ReplayCodec {

inline constexpr std::uint8_t kFormatVersion = ReplayEnvelope::kFormatVersion;
inline constexpr std::size_t kMostPayloadBytes = ReplayEnvelope::kMostPayloadBytes;
inline constexpr std::uint32_t kMostFrames = ReplayEnvelope::kMostFrames;

/// The file's bytes.
std::string Encode(const Replay& replay);

using DecodeError = ReplayEnvelope::DecodeError;

/// The replay in bytes, or why there is none (error is set then). The frames are checked to the
/// last byte, so a replay that decodes plays to its end.
std::optional<Replay> Decode(std::string_view bytes, DecodeError& error);

}  // namespace ReplayCodec

}  // namespace platform
