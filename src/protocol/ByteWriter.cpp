/*
 * Appends numbers and texts to one growing byte string, lowest bits first, in the layout
 * ByteReader takes apart.
 */
#include "protocol/ByteWriter.h"

namespace platform {

void ByteWriter::Varint(std::uint64_t value) {
    while (value >= 0x80u) {
        // The set top bit says that more bytes follow: 300 goes out as AC, then 02.
        Byte(static_cast<std::uint8_t>(value | 0x80u));
        value >>= 7;
    }
    Byte(static_cast<std::uint8_t>(value));
}

void ByteWriter::SignedVarint(std::int64_t value) { Varint(ZigZag(value)); }

void ByteWriter::Fixed32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::Fixed64(std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::String(std::string_view text) {
    Varint(text.size());
    bytes_.append(text);
}

}  // namespace platform
