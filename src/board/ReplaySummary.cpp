#include "board/ReplaySummary.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace board {
namespace {

constexpr char kMagic[4] = {'V', 'X', 'R', 'P'};
constexpr std::uint8_t kFormat = 1;
// The bounds the game's own reader keeps to: a file past them is not one the game wrote.
constexpr std::size_t kMostVersionBytes = 128;
constexpr std::uint64_t kMostSettings = 64;
constexpr std::size_t kMostSettingBytes = 256;
constexpr std::uint64_t kMostFrames = 6'000'000;
constexpr std::uint64_t kMostEvents = 1'000'000;
constexpr std::size_t kMostEventTextBytes = 256;

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Bounds-checked reads of the payload's varints, fixed words and strings.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t Byte() {
        if (at_ >= bytes_.size()) throw Malformed("the data ends early");
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = Byte();
            value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0) {
                if (shift == 63 && byte > 1u) break;
                return value;
            }
        }
        throw Malformed("a number is too long");
    }
    std::uint64_t Bounded(std::uint64_t most, const char* what) {
        const std::uint64_t value = Varint();
        if (value > most) throw Malformed(std::string("too large: ") + what);
        return value;
    }
    std::int64_t Signed() {
        const std::uint64_t zigzag = Varint();
        return static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1u);
    }
    void Skip(std::size_t count) {
        if (count > bytes_.size() - at_) throw Malformed("the data ends early");
        at_ += count;
    }
    std::string String(std::size_t most) {
        const std::size_t size = Bounded(most, "a text");
        Skip(size);
        return std::string(bytes_.substr(at_ - size, size));
    }
    std::uint64_t Fixed64() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 8) value |= static_cast<std::uint64_t>(Byte()) << shift;
        return value;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::string_view Rest() const { return bytes_.substr(at_); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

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

/// Entries (events, checkpoints) are stored as steps after the one before; none lies past the run.
std::uint64_t NextFrame(Cursor& in, std::uint64_t frame, std::uint32_t frames) {
    const std::uint64_t next = frame + in.Varint();
    if (next < frame || next > frames) throw Malformed("an entry lies beyond the last frame");
    return next;
}

ReplaySummary ReadPayload(Cursor& in) {
    ReplaySummary summary;
    summary.simulation = in.String(kMostVersionBytes);
    summary.seed = in.Fixed64();
    in.Skip(8 + 8);  // the clock's scaled and unscaled seconds
    in.Varint();     // its frames
    in.Skip(4);      // its time scale
    const std::uint64_t settings = in.Bounded(kMostSettings, "the settings");
    for (std::uint64_t i = 0; i < settings; ++i) {
        in.String(kMostSettingBytes);
        in.String(kMostSettingBytes);
    }
    summary.frames = static_cast<std::uint32_t>(in.Bounded(kMostFrames, "the frames"));
    in.String(in.Rest().size());  // the frames' own bytes: the worker plays them
    const std::uint64_t events = in.Bounded(kMostEvents, "the events");
    std::uint64_t frame = 0;
    for (std::uint64_t i = 0; i < events; ++i) {
        frame = NextFrame(in, frame, summary.frames);
        in.Byte();
        in.Signed();
        in.String(kMostEventTextBytes);
    }
    const std::uint64_t checkpoints = in.Bounded(summary.frames + 1ull, "the checkpoints");
    frame = 0;
    for (std::uint64_t i = 0; i < checkpoints; ++i) {
        frame = NextFrame(in, frame, summary.frames);
        in.Fixed64();
    }
    summary.checkpoints = static_cast<std::uint32_t>(checkpoints);
    summary.finalScore = in.Signed();
    const std::uint8_t runOver = in.Byte();
    if (runOver > 1) throw Malformed("bad end of run");
    summary.runOver = runOver == 1;
    if (!in.AtEnd()) throw Malformed("bytes follow the end of the replay");
    return summary;
}

}  // namespace

std::optional<ReplaySummary> ReplaySummary::Read(std::string_view bytes, std::size_t mostPayloadBytes,
                                                 std::string& why) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a Vellix replay";
        return std::nullopt;
    }
    try {
        Cursor head(bytes.substr(sizeof kMagic));
        const std::uint8_t format = head.Byte();
        if (format != kFormat) {
            why = "replay format " + std::to_string(format) + ", the board reads format " + std::to_string(kFormat);
            return std::nullopt;
        }
        const std::uint64_t size = head.Bounded(mostPayloadBytes, "the payload");
        std::string payload;
        if (!Inflate(head.Rest(), static_cast<std::size_t>(size), payload)) {
            why = "damaged replay: its compressed data does not unpack";
            return std::nullopt;
        }
        Cursor in(payload);
        return ReadPayload(in);
    } catch (const Malformed& failure) {
        why = std::string("damaged replay: ") + failure.what();
        return std::nullopt;
    }
}

}  // namespace board
