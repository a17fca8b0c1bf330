/*
 * Turns a request into the text that is signed, signs it with HMAC-SHA256, and supplies the hash,
 * random hex and comparison that go with it. SignedText folds the body in as its hash, Sign gives
 * the hex signature, and PlayerToken is itself a Sign call under the master key. SignedText and
 * Hex serve both builds; the other functions exist twice, over the Sha256 class under Emscripten
 * and over OpenSSL elsewhere. Both halves must give equal output for equal input, or a signature
 * made by one would not match the other.
 */
#include "protocol/BoardSignature.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <unistd.h>  // getentropy: the browser's crypto.getRandomValues

#include "protocol/Sha256.h"
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#endif

namespace platform {
namespace {

// Two digits a byte, high half first: 0xAF becomes "af". The lower case matters, since SameText
// compares hex texts character by character.
std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace

// Both sides must pass identical bytes for each field. POST, /runs, 17, ab give
// "POST\n/runs\n17\nab\n" and then the 64 hex digits of the body's hash, with no newline after
// them.
std::string BoardSignature::SignedText(std::string_view method, std::string_view path, long long timestamp,
                                       std::string_view nonce, std::string_view body) {
    std::string text;
    text.append(method).append("\n").append(path).append("\n").append(std::to_string(timestamp));
    text.append("\n").append(nonce).append("\n").append(Sha256Hex(body));
    return text;
}

#ifdef __EMSCRIPTEN__
// The browser build has no OpenSSL: the same digests from the game's own SHA-256.

std::string BoardSignature::Sign(std::string_view key, std::string_view text) {
    const Sha256::Digest digest = Sha256::Hmac(key, text);
    return Hex(digest.data(), digest.size());
}

std::string BoardSignature::Sha256Hex(std::string_view data) {
    const Sha256::Digest digest = Sha256::Of(data);
    return Hex(digest.data(), digest.size());
}

std::string BoardSignature::RandomHex(int byteCount) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(byteCount));
    // getentropy gives at most 256 bytes a call.
    for (std::size_t done = 0; done < bytes.size(); done += 256) {
        // 600 bytes take three calls, of 256, 256 and 88. A failed call throws, so a partly filled
        // buffer is never handed out as random.
        if (getentropy(bytes.data() + done, std::min<std::size_t>(256, bytes.size() - done)) != 0) {
            throw std::runtime_error("no random bytes from the browser");
        }
    }
    return Hex(bytes.data(), bytes.size());
}

bool BoardSignature::SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differing bits stay set in difference and the loop has no early exit, so the time taken does
    // not tell where the texts part.
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string BoardSignature::PlayerToken(std::string_view masterKey, std::string_view playerId) {
    return Sign(masterKey, std::string("player:").append(playerId));
}

#else

std::string BoardSignature::Sign(std::string_view key, std::string_view text) {
    // Room for the largest digest OpenSSL has; length reports how much of it SHA-256 filled, 32
    // bytes, and only those are turned into hex.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(), &length) == nullptr) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return Hex(digest.data(), length);
}

std::string BoardSignature::PlayerToken(std::string_view masterKey, std::string_view playerId) {
    return Sign(masterKey, std::string("player:").append(playerId));
}

std::string BoardSignature::Sha256Hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return Hex(digest.data(), length);
}

std::string BoardSignature::RandomHex(int byteCount) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(byteCount));
    // RAND_bytes signals success by 1 alone; both 0 and -1 are failures.
    if (RAND_bytes(bytes.data(), byteCount) != 1) throw std::runtime_error("no random bytes from OpenSSL");
    return Hex(bytes.data(), bytes.size());
}

bool BoardSignature::SameText(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

#endif

}  // namespace platform
