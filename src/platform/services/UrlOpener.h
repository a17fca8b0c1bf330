#pragma once

#include <string>
#include <vector>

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
    static void SetDesktopAvailable(bool available) { desktopAvailable_ = available; }
    static bool DesktopAvailable() { return desktopAvailable_; }
    /// Every URL accepted since start-up (or the last ClearHistory), in order.
    static const std::vector<std::string>& History() { return history_; }
    static void ClearHistory() { history_.clear(); }

private:
    static inline bool desktopAvailable_ = true;
    static inline std::vector<std::string> history_;
};

}  // namespace platform
