#pragma once

#include <string>

#include "platform/core/Runtime.h"

namespace platform {

/// The desktop's clipboard, for texts the player copies (the share message). Headless runs, which
/// have no desktop (see UrlOpener::DesktopAvailable), only remember the text.
class Clipboard {
public:
    /// Puts text on the clipboard; true when the desktop took it (or, headless, it was remembered).
    static bool SetText(const std::string& text);
    /// The last text put there by this process.
    static const std::string& LastText() { return Here().lastText; }
    static void Clear() { Here().lastText.clear(); }

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        std::string lastText;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
