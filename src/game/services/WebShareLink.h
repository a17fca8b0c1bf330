#pragma once

#include <string>

namespace vellix {

/// The web share link of the share panel: a URL template from the settings with `{text}` where
/// the message goes, percent-encoded (UTF-8, everything but letters, digits and "-._~"), so that
/// no character of the message can change what the address means.
class WebShareLink {
public:
    /// text percent-encoded for a URL's query or path.
    static std::string Encode(const std::string& text);
    /// The template with every `{text}` replaced by the encoded text.
    static std::string Make(const std::string& urlTemplate, const std::string& text);
};

}  // namespace vellix
