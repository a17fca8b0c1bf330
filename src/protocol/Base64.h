#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Base64 (RFC 4648, with padding), how a replay's bytes travel inside the board's JSON bodies.
namespace Base64 {

std::string Encode(std::string_view bytes);
/// The bytes text encodes; nothing when it is not padded base64 of the standard alphabet.
std::optional<std::string> Decode(std::string_view text);

}  // namespace Base64

}  // namespace platform
