/*
 * Checks an uploaded replay's structure and extracts its summary without playing it. Read unwraps
 * the envelope within the caller's size limit, then ReadPayload walks the fields in their stored
 * order.
 */
#include "board/ReplaySummary.h"

#include "protocol/ByteReader.h"
#include "protocol/ReplayEnvelope.h"

namespace board {
namespace {

using platform::ByteReader;
using platform::ReplayFormatError;
using namespace platform::ReplayEnvelope;

// Unneeded fields are still read, because each read moves on to the next field and throws when the
// data is malformed.
ReplaySummary ReadPayload(ByteReader& in) {
    ReplaySummary summary;
    summary.simulation = in.String(kMostVersionBytes);
    summary.seed = in.Fixed64();
    in.Fixed64();  // the clock's scaled seconds,
    in.Fixed64();  // its unscaled seconds,
    in.Varint();   // its frames
    in.Fixed32();  // and its time scale
    const std::uint64_t settings = in.Bounded(kMostSettings, "the settings");
    for (std::uint64_t i = 0; i < settings; ++i) {
        in.String(kMostSettingBytes);
        in.String(kMostSettingBytes);
    }
    summary.frames = static_cast<std::uint32_t>(in.Bounded(kMostFrames, "the frames"));
    in.String(in.Remaining());  // the frames' own bytes: the worker plays them
    const std::uint64_t events = in.Bounded(kMostEvents, "the events");
    std::uint32_t frame = 0;
    for (std::uint64_t i = 0; i < events; ++i) {
        frame = NextFrame(in, frame, summary.frames);
        in.Byte();
        in.SignedVarint();
        in.String(kMostEventTextBytes);
    }
    // At most one checkpoint more than there are frames: 3 frames allow 4. The ull suffix makes
    // the sum 64 bits wide, so it cannot wrap to 0.
    const std::uint64_t checkpoints = in.Bounded(summary.frames + 1ull, "the checkpoints");
    // Checkpoints count their frames from 0 again, apart from the events.
    frame = 0;
    for (std::uint64_t i = 0; i < checkpoints; ++i) {
        frame = NextFrame(in, frame, summary.frames);
        in.Fixed64();
    }
    summary.checkpoints = static_cast<std::uint32_t>(checkpoints);
    summary.finalScore = in.SignedVarint();
    const std::uint8_t runOver = in.Byte();
    if (runOver > 1) throw ReplayFormatError("bad end of run");
    summary.runOver = runOver == 1;
    if (!in.AtEnd()) throw ReplayFormatError("bytes follow the end of the replay");
    return summary;
}

}  // namespace

std::optional<ReplaySummary> ReplaySummary::Read(std::string_view bytes, std::size_t mostPayloadBytes,
                                                 std::string& why) {
    DecodeError error;
    const std::optional<std::string> payload = Unwrap(bytes, mostPayloadBytes, error);
    // A bad envelope is reported through error, a bad payload by the exception caught below; both
    // end as nullopt with why set.
    if (!payload) {
        why = error.message;
        return std::nullopt;
    }
    try {
        ByteReader in(*payload);
        return ReadPayload(in);
    } catch (const ReplayFormatError& failure) {
        why = std::string("damaged replay: ") + failure.what();
        return std::nullopt;
    }
}

}  // namespace board
