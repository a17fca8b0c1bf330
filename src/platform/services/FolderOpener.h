#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace platform {

/// Shows a folder in the desktop's file manager (where a screenshot was saved). The folder goes
/// to the desktop's handler as a file:// URL with every unusual byte percent-encoded, never
/// through a shell. Headless runs (see UrlOpener::DesktopAvailable) only record it.
class FolderOpener {
public:
    /// Opens folder; false (logged) when it is not an existing folder or the desktop refused.
    static bool Open(const std::filesystem::path& folder);
    /// The file:// URL of an absolute path.
    static std::string FileUrl(const std::filesystem::path& path);
    /// Every folder accepted since start-up, in order.
    static const std::vector<std::string>& History() { return Here().history; }
    static void ClearHistory() { Here().history.clear(); }

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        std::vector<std::string> history;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
