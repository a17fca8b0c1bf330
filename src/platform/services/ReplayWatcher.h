#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace platform {

/// Opens a replay in a watch window of its own: the game's own program started again as
/// `vellix --replay FILE` (by its path in /proc/self/exe, with the arguments as they are, never
/// through a shell), so the run being watched never touches the game being played. Headless runs
/// (see UrlOpener::DesktopAvailable) only record the request.
class ReplayWatcher {
public:
    /// Starts the watch window for file; false (logged) when there is no such file or the program
    /// could not be started.
    static bool Watch(const std::filesystem::path& file);
    /// Every replay asked to be watched since start-up, in order.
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
