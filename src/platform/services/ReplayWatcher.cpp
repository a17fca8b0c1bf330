/*
 * Starts the running program a second time as a child process for a replay file, and leaves the
 * wait for its exit to a detached thread, so the caller returns at once.
 */
#include "platform/services/ReplayWatcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/UrlOpener.h"

extern char** environ;

namespace platform {

bool ReplayWatcher::Watch(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Warning("No replay to watch at " + file.string());
        return false;
    }
    // Recorded before the desktop check and the spawn, so a request whose program then fails to
    // start is in the history too, while a missing file is not.
    Here().history.push_back(file.string());
    if (!UrlOpener::DesktopAvailable()) {
        Log::Info("Watch replay (headless, not opened): " + file.string());
        return true;
    }
    std::string program = "vellix";
    std::string option = "--replay";
    std::string path = file.string();
    char* arguments[] = {program.data(), option.data(), path.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, so that value and not errno goes to strerror.
    const int failed = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ);
    if (failed != 0) {
        Log::Warning(std::string("Could not open the replay's window: ") + std::strerror(failed));
        return false;
    }
    // The watch window lives on its own; this only collects its exit so it leaves no zombie.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
