#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Writes the compact encodings of the replay format: LEB128 varints (zigzag for signed values),
/// length-prefixed strings and fixed little-endian words.
class ByteWriter {
public:
    void Varint(std::uint64_t value);
    /// Small magnitudes of either sign in few bytes.
    void SignedVarint(std::int64_t value);
    void Byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void Fixed32(std::uint32_t value);
    void Fixed64(std::uint64_t value);
    void String(std::string_view text);

    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

/// Zigzag folding: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
inline std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1u);
}

}  // namespace platform
