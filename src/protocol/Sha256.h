#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

/// SHA-256 and HMAC-SHA256 in plain C++, for the browser build, which has no OpenSSL. The desktop
/// build signs with OpenSSL's libcrypto; the tests hold the two to the same digests.
class Sha256 {
public:
    using Digest = std::array<unsigned char, 32>;

    /// SHA-256 of data.
    static Digest Of(std::string_view data);
    /// HMAC-SHA256 of text under key (a key longer than a block is hashed first).
    static Digest Hmac(std::string_view key, std::string_view text);

    Sha256();
    /// Adds bytes to the message.
    void Add(std::string_view data);
    /// The digest of everything added; the object is spent afterwards.
    Digest Finish();

private:
    void Compress(const unsigned char* block);

    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  ///< bytes added so far
};

}  // namespace platform
