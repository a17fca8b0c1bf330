/*
 * Computes SHA-256 over a message that may arrive in pieces, and HMAC-SHA256 on top of it. Add
 * gathers bytes in a 64-byte buffer and hands each full block to Compress, which mixes it into the
 * eight state words. Finish pads through Add itself and then reads the digest out of the state, so
 * it can only be the last call on an object. Of and Hmac use objects of their own and share
 * nothing between calls.
 */
#include "protocol/Sha256.h"

#include <cstring>

namespace platform {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// bits must lie between 1 and 31, since a shift by 32 is undefined; the calls here use 2 to 25.
constexpr std::uint32_t Rotate(std::uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

constexpr std::size_t kBlock = 64;

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Add(std::string_view data) {
    length_ += data.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = data.size();
    while (left > 0) {
        // The buffer is never left full, so take is at least 1 and the loop moves on. 100 bytes
        // added to an empty buffer compress one block and leave 36 waiting.
        const std::size_t take = std::min(left, kBlock - buffered_);
        std::memcpy(buffer_.data() + buffered_, bytes, take);
        buffered_ += take;
        bytes += take;
        left -= take;
        if (buffered_ == kBlock) {
            Compress(buffer_.data());
            buffered_ = 0;
        }
    }
}

Sha256::Digest Sha256::Finish() {
    // Read before the padding goes in, because Add counts those bytes in length_ too.
    const std::uint64_t bits = length_ * 8;
    // A one bit, zeros up to 56 bytes into a block, then the length in bits, big-endian.
    const std::size_t padding = (buffered_ < 56 ? 56 - buffered_ : 120 - buffered_);
    // Padding runs from 1 to 64 bytes, so with the length 72 is the most needed. With 3 bytes
    // buffered it is 53, filling one block; with 60 it is also 60, filling two.
    std::array<unsigned char, 72> tail{};
    tail[0] = 0x80;
    for (int i = 0; i < 8; ++i)
        tail[padding + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    // This always ends on a block boundary, so the last block is compressed before the state is
    // read.
    Add(std::string_view(reinterpret_cast<const char*>(tail.data()), padding + 8));
    Digest digest{};
    for (std::size_t i = 0; i < state_.size(); ++i) {
        for (std::size_t b = 0; b < 4; ++b) digest[i * 4 + b] = static_cast<unsigned char>(state_[i] >> (24 - 8 * b));
    }
    return digest;
}

void Sha256::Compress(const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Each byte is widened before shifting; as a plain int, a byte of 0x80 or more shifted by
        // 24 would run into the sign bit.
        w[i] = (std::uint32_t{block[i * 4]} << 24) | (std::uint32_t{block[i * 4 + 1]} << 16) |
               (std::uint32_t{block[i * 4 + 2]} << 8) | std::uint32_t{block[i * 4 + 3]};
    }
    // Words 16 to 63 are each derived from four earlier ones, so they must be filled in ascending
    // order. The unsigned sums wrap at 32 bits, as the algorithm requires.
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = state_;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25);
        const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t first = v[7] + s1 + choice + kRound[i] + w[i];
        const std::uint32_t s0 = Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22);
        const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        const std::uint32_t second = s0 + majority;
        // The whole right side is built from the old v before it is assigned, so the words move
        // down one place without overwriting each other.
        v = {first + second, v[0], v[1], v[2], v[3] + first, v[4], v[5], v[6]};
    }
    // The rounds worked on a copy; adding it to the earlier state chains this block to those
    // before it.
    for (std::size_t i = 0; i < 8; ++i) state_[i] += v[i];
}

Sha256::Digest Sha256::Of(std::string_view data) {
    Sha256 hash;
    hash.Add(data);
    return hash.Finish();
}

Sha256::Digest Sha256::Hmac(std::string_view key, std::string_view text) {
    std::array<unsigned char, kBlock> block{};
    // The key is brought to exactly 64 bytes: a longer one becomes its 32-byte digest, a shorter
    // one is copied, and the zeros already in block fill the rest.
    if (key.size() > kBlock) {
        const Digest hashed = Of(key);
        std::memcpy(block.data(), hashed.data(), hashed.size());
    } else {
        std::memcpy(block.data(), key.data(), key.size());
    }
    std::array<char, kBlock> inner{};
    std::array<char, kBlock> outer{};
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    // The inner hash covers the inner pad and the text, the outer one the outer pad and the inner
    // digest. The pads must go in first for the result to be HMAC.
    Sha256 first;
    first.Add(std::string_view(inner.data(), inner.size()));
    first.Add(text);
    const Digest innerDigest = first.Finish();
    Sha256 second;
    second.Add(std::string_view(outer.data(), outer.size()));
    second.Add(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
    return second.Finish();
}

}  // namespace platform
