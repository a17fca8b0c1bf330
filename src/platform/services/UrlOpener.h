#pragma once

#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace platform {

/// Opens web pages with the desktop's handler (the store page, the page to like). Only http and
/// https URLs are opened; anything else is refused with a log line. Headless runs only log.
class UrlOpener {
public:
    /// Opens the URL; true when it was handed to the desktop (or, headless, logged as opened).
    static bool Open(const std::string& url);
    /// True for an http:// or https:// URL with a host.
    static bool IsWebUrl(const std::string& url);
    /// Whether a desktop is there to open URLs (off in headless runs; default on).
    static void SetDesktopAvailable(bool available) { Here().desktopAvailable = available; }
    static bool DesktopAvailable() { return Here().desktopAvailable; }
    /// Every URL accepted since start-up (or the last ClearHistory), in order.
    static const std::vector<std::string>& History() { return Here().history; }
    static void ClearHistory() { Here().history.clear(); }

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        bool desktopAvailable = true;
        std::vector<std::string> history;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
