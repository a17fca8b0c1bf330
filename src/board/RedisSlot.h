#pragma once

#include <string_view>

namespace board {

/// Where Redis Cluster keeps a key: CRC-16 (XMODEM) of the key, or of its hash tag (the text
/// between the first '{' and the next '}', when not empty), modulo 16384.
class RedisSlot {
public:
    static constexpr int Count = 16384;

    /// The slot of key.
    static int Of(std::string_view key);
    /// The part of key that is hashed: its hash tag, or the whole key.
    static std::string_view HashedPart(std::string_view key);
    /// CRC-16/XMODEM (polynomial 0x1021, initial value 0) of data.
    static unsigned Crc16(std::string_view data);
};

}  // namespace board
