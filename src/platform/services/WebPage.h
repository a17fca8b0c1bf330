#pragma once

#include <string>

namespace platform {

/// The browser page around the game, in the WebAssembly build: what the desktop does with its
/// own programs (a share sheet, a file manager) the page does in the browser's way. In the
/// desktop build nothing is in a browser and every call is refused.
class WebPage {
public:
    /// Whether the game runs in a browser page.
    static bool InBrowser();
    /// Hands the PNG file (in the game's file system) and the text to the browser's share sheet,
    /// or, where the browser has none, downloads the picture and copies the text. The answer comes
    /// later and only to the browser console; false when there is no page.
    static bool Share(const std::string& pngPath, const std::string& text);
};

}  // namespace platform
