#include "platform/replay/ReplayCodec.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/replay/ByteReader.h"
#include "platform/replay/ByteWriter.h"
#include "platform/replay/ReplayFrameReader.h"

namespace platform::ReplayCodec {
namespace {

constexpr char kMagic[4] = {'V', 'X', 'R', 'P'};
constexpr std::size_t kMostVersionBytes = 128;
constexpr std::size_t kMostSettings = 64;
constexpr std::size_t kMostSettingBytes = 256;
constexpr std::size_t kMostEventTextBytes = 256;
/// The latest engine clock a replay may start from, seconds and frames (decades of play).
constexpr double kLatestClockSeconds = 1e9;
constexpr std::uint64_t kLatestStartFrame = 1ull << 40;

void CheckClock(const Replay& replay) {
    const auto plausible = [](double seconds) {
        return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLatestClockSeconds;
    };
    if (!plausible(replay.scaledTime) || !plausible(replay.unscaledTime) || replay.startFrame > kLatestStartFrame ||
        !std::isfinite(replay.timeScale) || replay.timeScale < 0.0f || replay.timeScale > 100.0f) {
        throw ReplayFormatError("its clock is out of bounds");
    }
}

/// A run's events are a few per minute; this bounds a damaged count, not a real run.
constexpr std::uint64_t kMostEvents = 1'000'000;

std::string Compress(const std::string& payload) {
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
                  static_cast<uLong>(payload.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not compress the replay");
    }
    packed.resize(size);
    return packed;
}

/// Inflates exactly size bytes; false when the stream is damaged, shorter or longer.
bool Inflate(std::string_view packed, std::size_t size, std::string& payload) {
    payload.assign(size, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(payload.data());
    stream.avail_out = static_cast<uInt>(size);
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole;
}

void WritePayload(const Replay& replay, ByteWriter& out) {
    out.String(replay.simulationVersion);
    out.Fixed64(replay.seed);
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
        out.Varint(event.frame - frame);
        frame = event.frame;
        out.Byte(event.kind);
        out.SignedVarint(event.value);
        out.String(event.text);
    }
    out.Varint(replay.checkpoints.size());
    frame = 0;
    for (const ReplayCheckpoint& checkpoint : replay.checkpoints) {
        out.Varint(checkpoint.frame - frame);
        frame = checkpoint.frame;
        out.Fixed64(checkpoint.digest);
    }
    out.SignedVarint(replay.finalScore);
    out.Byte(replay.runOver ? 1 : 0);
}

/// Frames of events and checkpoints only go forward and stay within the run.
std::uint32_t NextFrame(ByteReader& in, std::uint32_t frame, std::uint32_t lastFrame) {
    const std::uint64_t next = frame + in.Varint();
    if (next > lastFrame) throw ReplayFormatError("an entry lies beyond the last frame");
    return static_cast<std::uint32_t>(next);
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
    replay.frameCount = static_cast<std::uint32_t>(in.Bounded(kMostFrames, "the frames"));
    replay.frameBytes = in.String(kMostPayloadBytes);
    const std::uint64_t events = in.Bounded(kMostEvents, "the events");
    std::uint32_t frame = 0;
    for (std::uint64_t i = 0; i < events; ++i) {
        ReplayEvent event;
        frame = event.frame = NextFrame(in, frame, replay.frameCount);
        event.kind = in.Byte();
        event.value = in.SignedVarint();
        event.text = in.String(kMostEventTextBytes);
        replay.events.push_back(std::move(event));
    }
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
    if (runOver > 1) throw ReplayFormatError("bad end of run");
    replay.runOver = runOver == 1;
    if (!in.AtEnd()) throw ReplayFormatError("bytes follow the end of the replay");
    ReplayFrameReader frames(replay.frameBytes, replay.frameCount);
    while (!frames.Done()) frames.Next();
    if (!frames.EndsCleanly()) throw ReplayFormatError("the frames do not end where they should");
    return replay;
}

}  // namespace

std::string Encode(const Replay& replay) {
    ByteWriter payload;
    WritePayload(replay, payload);
    ByteWriter file;
    for (char letter : kMagic) file.Byte(static_cast<std::uint8_t>(letter));
    file.Byte(kFormatVersion);
    file.Varint(payload.Bytes().size());
    std::string bytes = file.Take();
    bytes += Compress(payload.Bytes());
    return bytes;
}

std::optional<Replay> Decode(std::string_view bytes, DecodeError& error) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = {DecodeError::Kind::Foreign, "not a Vellix replay"};
        return std::nullopt;
    }
    try {
        ByteReader head(bytes.substr(sizeof kMagic));
        const std::uint8_t format = head.Byte();
        if (format != kFormatVersion) {
            error = {DecodeError::Kind::Foreign, "replay format " + std::to_string(format) +
                                                     ", this game reads format " + std::to_string(kFormatVersion)};
            return std::nullopt;
        }
        const std::uint64_t size = head.Bounded(kMostPayloadBytes, "the payload");
        const std::string_view packed = bytes.substr(bytes.size() - head.Remaining());
        std::string payload;
        if (!Inflate(packed, static_cast<std::size_t>(size), payload)) {
            error = {DecodeError::Kind::Damaged, "damaged replay: its compressed data does not unpack"};
            return std::nullopt;
        }
        ByteReader in(payload);
        return ReadPayload(in);
    } catch (const ReplayFormatError& failure) {
        error = {DecodeError::Kind::Damaged, std::string("damaged replay: ") + failure.what()};
        return std::nullopt;
    }
}

}  // namespace platform::ReplayCodec
