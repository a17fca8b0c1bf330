/*
 * Decodes numbers and strings from a borrowed view, moving one position forward through it.
 * Varints and fixed words draw on Byte, so its end check covers them, while String checks its
 * whole length before copying. A read that throws may already have consumed part of its value.
 */
#include "protocol/ByteReader.h"

#include "protocol/ByteWriter.h"

namespace platform {

std::uint64_t ByteReader::Varint() {
    std::uint64_t value = 0;
    // Seven bits a byte, lowest first: AC 02 gives 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t byte = Byte();
        value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
        if ((byte & 0x80u) == 0) {
            // The tenth byte may only carry the top bit of a 64-bit value.
            if (shift == 63 && byte > 1u) throw ReplayFormatError("a number is too long");
            return value;
        }
    }
    throw ReplayFormatError("a number is too long");
}

std::int64_t ByteReader::SignedVarint() { return UnZigZag(Varint()); }

std::uint64_t ByteReader::Bounded(std::uint64_t most, const char* what) {
    const std::uint64_t value = Varint();
    if (value > most) throw ReplayFormatError(std::string("too large: ") + what);
    return value;
}

std::uint8_t ByteReader::Byte() {
    if (position_ >= bytes_.size()) throw ReplayFormatError("the data ends early");
    return static_cast<std::uint8_t>(bytes_[position_++]);
}

std::uint32_t ByteReader::Fixed32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(Byte()) << shift;
    return value;
}

std::uint64_t ByteReader::Fixed64() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 8) value |= static_cast<std::uint64_t>(Byte()) << shift;
    return value;
}

std::string ByteReader::String(std::size_t mostBytes) {
    const std::uint64_t size = Bounded(mostBytes, "a text");
    // substr would quietly shorten a text that runs past the end, and position_ would then move
    // beyond the data.
    if (size > Remaining()) throw ReplayFormatError("the data ends early");
    std::string text(bytes_.substr(position_, size));
    position_ += size;
    return text;
}

}  // namespace platform
