/*
 * Maps a key to its cluster slot by hashing the key or its tag, so keys with equal tags share a
 * slot.
 */
#include "board/RedisSlot.h"

namespace board {

unsigned RedisSlot::Crc16(std::string_view data) {
    unsigned crc = 0;
    for (const char c : data) {
        crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
    }
    return crc;
}

std::string_view RedisSlot::HashedPart(std::string_view key) {
    const std::size_t open = key.find('{');
    if (open == std::string_view::npos) return key;
    // "a{b}c" hashes "b"; "a{}c" and "a{bc" are hashed whole.
    const std::size_t close = key.find('}', open + 1);
    if (close == std::string_view::npos || close == open + 1) return key;
    return key.substr(open + 1, close - open - 1);
}

int RedisSlot::Of(std::string_view key) { return static_cast<int>(Crc16(HashedPart(key)) % Count); }

}  // namespace board
