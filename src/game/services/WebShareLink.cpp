/*
 * Percent-encodes a message once, then splices it into a link template in one left-to-right pass.
 */
#include "game/services/WebShareLink.h"

namespace vellix {

std::string WebShareLink::Encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so a byte from 0x80 up gives c >> 4 an index of 8 to 15, never a negative one.
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            // A space (0x20) becomes %20; a two-byte character such as C3 A9 becomes %C3%A9.
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xf];
        }
    }
    return encoded;
}

std::string WebShareLink::Make(const std::string& urlTemplate, const std::string& text) {
    static const std::string kPlace = "{text}";
    const std::string encoded = Encode(text);
    std::string url;
    std::size_t from = 0;
    for (std::size_t at; (at = urlTemplate.find(kPlace, from)) != std::string::npos; from = at + kPlace.size()) {
        url.append(urlTemplate, from, at - from);
        url += encoded;
    }
    // With no place found, from is still 0, so the whole template is copied without the message.
    url.append(urlTemplate, from, std::string::npos);
    return url;
}

}  // namespace vellix
