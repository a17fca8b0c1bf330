/*
 * Turns a replay into the bytes of a replay file and back. Encode writes the payload field by
 * field and wraps it in the envelope; Decode unwraps it and reads the same fields in the same
 * order, so WritePayload and ReadPayload must change together. Counts and lengths are held to
 * limits as they are read, and ReadPayload throws at the first thing that does not fit, which
 * Decode turns into an error for its caller.
 */
#include "platform/replay/ReplayCodec.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"
#include "platform/replay/ReplayFrameReader.h"

namespace platform::ReplayCodec {
namespace {

using namespace ReplayEnvelope;

/// The latest engine clock a replay may start from, seconds and frames (decades of play).
constexpr double kLatestClockSeconds = 1e9;
constexpr std::uint64_t kLatestStartFrame = 1ull << 40;

void CheckClock(const Replay& replay) {
    const auto plausible = [](double seconds) {
        return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLatestClockSeconds;
    };
    // The bounds themselves pass, so a time scale of 0 or of 100 is accepted.
    if (!plausible(replay.scaledTime) || !plausible(replay.unscaledTime) || replay.startFrame > kLatestStartFrame ||
        !std::isfinite(replay.timeScale) || replay.timeScale < 0.0f || replay.timeScale > 100.0f) {
        throw ReplayFormatError("its clock is out of bounds");
    }
}

void WritePayload(const Replay& replay, ByteWriter& out) {
    out.String(replay.simulationVersion);
    out.Fixed64(replay.seed);
    // The clock is stored bit for bit, as a rounded value would change when routines wake.
    out.Fixed64(std::bit_cast<std::uint64_t>(replay.scaledTime));
    out.Fixed64(std::bit_cast<std::uint64_t>(replay.unscaledTime));
    out.Varint(replay.startFrame);
    out.Fixed32(std::bit_cast<std::uint32_t>(replay.timeScale));
    out.Varint(replay.settings.size());
    for (const auto& [name, value] : replay.settings) {
        out.String(name);
        out.String(value);
    }
    out.Varint(replay.frameCount);
    out.String(replay.frameBytes);
    out.Varint(replay.events.size());
    std::uint32_t frame = 0;
    for (const ReplayEvent& event : replay.events) {
        // Events at frames 3, 3 and 10 are written as 3, 0 and 7. The list must be in frame order:
        // a step back would wrap round to a huge unsigned difference.
        out.Varint(event.frame - frame);
        frame = event.frame;
        out.Byte(event.kind);
        out.SignedVarint(event.value);
        out.String(event.text);
    }
    out.Varint(replay.checkpoints.size());
    // The checkpoints' differences start again from 0, as the reader's do.
    frame = 0;
    for (const ReplayCheckpoint& checkpoint : replay.checkpoints) {
        out.Varint(checkpoint.frame - frame);
        frame = checkpoint.frame;
        out.Fixed64(checkpoint.digest);
    }
    out.SignedVarint(replay.finalScore);
    out.Byte(replay.runOver ? 1 : 0);
}

Replay ReadPayload(ByteReader& in) {
    Replay replay;
    replay.simulationVersion = in.String(kMostVersionBytes);
    replay.seed = in.Fixed64();
    replay.scaledTime = std::bit_cast<double>(in.Fixed64());
    replay.unscaledTime = std::bit_cast<double>(in.Fixed64());
    replay.startFrame = in.Varint();
    replay.timeScale = std::bit_cast<float>(in.Fixed32());
    CheckClock(replay);
    const std::uint64_t settings = in.Bounded(kMostSettings, "the settings");
    for (std::uint64_t i = 0; i < settings; ++i) {
        std::string name = in.String(kMostSettingBytes);
        std::string value = in.String(kMostSettingBytes);
        replay.settings.emplace_back(std::move(name), std::move(value));
    }
    // The cast loses nothing, since the limit itself fits in 32 bits.
    replay.frameCount = static_cast<std::uint32_t>(in.Bounded(kMostFrames, "the frames"));
    replay.frameBytes = in.String(kMostPayloadBytes);
    const std::uint64_t events = in.Bounded(kMostEvents, "the events");
    std::uint32_t frame = 0;
    for (std::uint64_t i = 0; i < events; ++i) {
        ReplayEvent event;
        // The frame just read is the base of the next difference, mirroring WritePayload.
        frame = event.frame = NextFrame(in, frame, replay.frameCount);
        event.kind = in.Byte();
        event.value = in.SignedVarint();
        event.text = in.String(kMostEventTextBytes);
        replay.events.push_back(std::move(event));
    }
    // Leaves room for one checkpoint at each step count from 0 to frameCount; the 1ull makes the
    // sum in 64 bits.
    const std::uint64_t checkpoints = in.Bounded(replay.frameCount + 1ull, "the checkpoints");
    frame = 0;
    for (std::uint64_t i = 0; i < checkpoints; ++i) {
        ReplayCheckpoint checkpoint;
        frame = checkpoint.frame = NextFrame(in, frame, replay.frameCount);
        checkpoint.digest = in.Fixed64();
        replay.checkpoints.push_back(checkpoint);
    }
    replay.finalScore = in.SignedVarint();
    const std::uint8_t runOver = in.Byte();
    // The writer puts only 0 or 1 here, so another value means damage and is not taken for true.
    if (runOver > 1) throw ReplayFormatError("bad end of run");
    replay.runOver = runOver == 1;
    if (!in.AtEnd()) throw ReplayFormatError("bytes follow the end of the replay");
    // Decodes each frame once and throws the result away, so that a bad frame is refused here and
    // not in the middle of play.
    ReplayFrameReader frames(replay.frameBytes, replay.frameCount);
    while (!frames.Done()) frames.Next();
    if (!frames.EndsCleanly()) throw ReplayFormatError("the frames do not end where they should");
    return replay;
}

}  // namespace

std::string Encode(const Replay& replay) {
    ByteWriter payload;
    WritePayload(replay, payload);
    return Wrap(payload.Bytes());
}

std::optional<Replay> Decode(std::string_view bytes, DecodeError& error) {
    // On failure the reason is already in error and is passed on as it is.
    const std::optional<std::string> payload = Unwrap(bytes, kMostPayloadBytes, error);
    if (!payload) return std::nullopt;
    try {
        ByteReader in(*payload);
        // The reader works on payload, which therefore has to outlive it. Only a ReplayFormatError
        // is turned into an error below; another exception would leave Decode.
        return ReadPayload(in);
    } catch (const ReplayFormatError& failure) {
        error = {DecodeError::Kind::Damaged, std::string("damaged replay: ") + failure.what()};
        return std::nullopt;
    }
}

}  // namespace platform::ReplayCodec
