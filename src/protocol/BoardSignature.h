#pragma once

#include <string>
#include <string_view>

namespace platform {

/// How a request to the online board is signed, shared by the game's client and the board
/// service so that both build the same text. The signed text is
///   METHOD \n PATH \n TIMESTAMP \n NONCE \n hex(SHA-256(BODY))
/// and the signature is hex(HMAC-SHA256(player token, signed text)). The token itself is
/// hex(HMAC-SHA256(server master key, "player:" + player id)), so the service can recompute
/// it and needs to store no per-player secret. All hashing is OpenSSL's libcrypto.
class BoardSignature {
public:
    /// Header names the signed request carries.
    static constexpr const char* PlayerHeader = "X-Vellix-Player";
    static constexpr const char* TimestampHeader = "X-Vellix-Timestamp";
    static constexpr const char* NonceHeader = "X-Vellix-Nonce";
    static constexpr const char* SignatureHeader = "X-Vellix-Signature";

    /// The text that is signed for one request; timestamp in Unix seconds.
    static std::string SignedText(std::string_view method, std::string_view path, long long timestamp,
                                  std::string_view nonce, std::string_view body);
    /// hex(HMAC-SHA256(key, text)).
    static std::string Sign(std::string_view key, std::string_view text);
    /// The token of a player: hex(HMAC-SHA256(masterKey, "player:" + playerId)).
    static std::string PlayerToken(std::string_view masterKey, std::string_view playerId);
    /// hex(SHA-256(data)).
    static std::string Sha256Hex(std::string_view data);
    /// byteCount bytes from OpenSSL's random generator, as lower-case hex.
    static std::string RandomHex(int byteCount);
    /// Compares two texts in time that depends only on their lengths.
    static bool SameText(std::string_view a, std::string_view b);
};

}  // namespace platform
