/*
 * Packs a payload into the replay file layout and takes it out again, reporting bytes it cannot
 * take through DecodeError. Wrap writes the magic, format byte and size before the zlib stream;
 * Unwrap checks them in that order, so foreign bytes are turned away before memory is set aside
 * for a payload. NextFrame serves readers of the payload itself.
 */
#include "protocol/ReplayEnvelope.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "protocol/ByteWriter.h"

namespace platform::ReplayEnvelope {
namespace {

constexpr char kMagic[4] = {'V', 'X', 'R', 'P'};

std::string Compress(const std::string& payload) {
    // compress2 takes size as the room available and overwrites it with the length used, hence the
    // resize afterwards.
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
    // avail_out left over means fewer bytes than declared; avail_in left over means extra bytes
    // behind the stream. A payload longer than declared never reaches Z_STREAM_END.
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole;
}

}  // namespace

std::string Wrap(const std::string& payload) {
    ByteWriter file;
    for (char letter : kMagic) file.Byte(static_cast<std::uint8_t>(letter));
    file.Byte(kFormatVersion);
    // The unpacked size, which Unwrap needs to size its buffer before inflating.
    file.Varint(payload.size());
    std::string bytes = file.Take();
    bytes += Compress(payload);
    return bytes;
}

std::optional<std::string> Unwrap(std::string_view bytes, std::size_t mostPayloadBytes, DecodeError& error) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = {DecodeError::Kind::Foreign, "not a Vellix replay"};
        return std::nullopt;
    }
    try {
        ByteReader head(bytes.substr(sizeof kMagic));
        const std::uint8_t format = head.Byte();
        if (format != kFormatVersion) {
            error = {DecodeError::Kind::Foreign, "replay format " + std::to_string(format) +
                                                     ", this reader takes format " + std::to_string(kFormatVersion)};
            return std::nullopt;
        }
        const std::uint64_t size = head.Bounded(mostPayloadBytes, "the payload");
        std::string payload;
        // head's view ends where bytes does, so the total minus what remains is where the stream
        // starts: 500 bytes with 493 remaining give offset 7.
        if (!Inflate(bytes.substr(bytes.size() - head.Remaining()), static_cast<std::size_t>(size), payload)) {
            error = {DecodeError::Kind::Damaged, "damaged replay: its compressed data does not unpack"};
            return std::nullopt;
        }
        return payload;
    } catch (const ReplayFormatError& failure) {
        error = {DecodeError::Kind::Damaged, std::string("damaged replay: ") + failure.what()};
        return std::nullopt;
    }
}

std::uint32_t NextFrame(ByteReader& in, std::uint32_t frame, std::uint32_t lastFrame) {
    const std::uint64_t step = in.Varint();
    // frame must not exceed lastFrame, or the unsigned difference wraps. Comparing before adding
    // keeps the sum in range: from 100 with last frame 160, a step of 60 passes and 61 throws.
    if (step > lastFrame - frame) throw ReplayFormatError("an entry lies beyond the last frame");
    return frame + static_cast<std::uint32_t>(step);
}

}  // namespace platform::ReplayEnvelope
