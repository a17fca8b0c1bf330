#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// A read past the end or a value out of bounds in an encoded replay.
class ReplayFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads what ByteWriter wrote; every read is bounds-checked and throws ReplayFormatError on
/// bytes that end early or encode more than they may.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t Varint();
    std::int64_t SignedVarint();
    /// A varint that must not exceed most; what names a count or a size.
    std::uint64_t Bounded(std::uint64_t most, const char* what);
    std::uint8_t Byte();
    std::uint32_t Fixed32();
    std::uint64_t Fixed64();
    /// A string of at most mostBytes bytes.
    std::string String(std::size_t mostBytes);

    bool AtEnd() const { return position_ == bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - position_; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace platform
