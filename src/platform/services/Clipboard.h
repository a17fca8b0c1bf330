#pragma once

#include <string>

namespace platform {

/// The desktop's clipboard, for texts the player copies (the share message). Headless runs, which
/// have no desktop (see UrlOpener::DesktopAvailable), only remember the text.
class Clipboard {
public:
    /// Puts text on the clipboard; true when the desktop took it (or, headless, it was remembered).
    static bool SetText(const std::string& text);
    /// The last text put there by this process.
    static const std::string& LastText() { return lastText_; }
    static void Clear() { lastText_.clear(); }

private:
    static inline std::string lastText_;
};

}  // namespace platform
