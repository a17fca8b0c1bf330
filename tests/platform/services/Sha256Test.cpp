#include "protocol/Sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/BoardSignature.h"

namespace platform {
namespace {

std::string Hex(const Sha256::Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::string Message(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>((i * 131 + 7) % 256));
    return text;
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Hex(Sha256::Of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256::Of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The HMAC test vector with a 20-byte key of 0x0b.
    EXPECT_EQ(Hex(Sha256::Hmac(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

// The browser's signatures must be the desktop's (OpenSSL's) at every padding boundary and for
// keys shorter than, equal to and longer than a block, or the board refuses the browser's scores.
TEST(Sha256, AgreesWithTheDesktopSignature) {
    for (std::size_t length : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        const std::string message = Message(length);
        EXPECT_EQ(Hex(Sha256::Of(message)), BoardSignature::Sha256Hex(message)) << length;
        for (std::size_t keyLength : {0u, 32u, 64u, 65u, 200u}) {
            const std::string key = Message(keyLength + 3).substr(3);
            EXPECT_EQ(Hex(Sha256::Hmac(key, message)), BoardSignature::Sign(key, message))
                << length << "/" << keyLength;
        }
    }
}

TEST(Sha256, PiecesHashAsTheWhole) {
    const std::string message = Message(300);
    Sha256 hash;
    for (std::size_t at = 0; at < message.size(); at += 37) hash.Add(std::string_view(message).substr(at, 37));
    EXPECT_EQ(Hex(hash.Finish()), Hex(Sha256::Of(message)));
}

}  // namespace
}  // namespace platform
