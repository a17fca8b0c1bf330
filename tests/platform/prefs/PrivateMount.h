#pragma once

// Running a piece of a test in a child process, and private mounts there: a small tmpfs that can
// be filled or made read-only, whoever runs the test, without touching the machine's mounts.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Log.h"

namespace platform::prefs_test {

/// Runs body in a child process (so a hang or a crash is the child's) with alarm as a guard
/// against hanging for good; the child's report: empty when all went well, "skip: why" when the
/// machine does not allow what it needs.
inline std::string InChild(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Log::SetEcho(false);
        alarm(60);
        const std::string report = body();
        (void)!write(pipeEnds[1], report.data(), report.size());
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "the child died of signal " + std::to_string(WTERMSIG(status)) +
               (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
    return report;
}

/// In the child: a tmpfs of size (as mount takes it, "1m") over the folder at, seen by this
/// process alone and gone with it; false, with a "skip: why", when the machine does not allow it.
inline bool PrivateTmpfs(const std::filesystem::path& at, const char* size, std::string& why) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = "skip: no private mount namespace here (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
        why = "skip: mounting a tmpfs is not allowed here (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    return true;
}

/// The reason a child gave for skipping ("skip: why"), or empty.
inline std::string Skip(const std::string& report) { return report.rfind("skip: ", 0) == 0 ? report.substr(6) : ""; }

}  // namespace platform::prefs_test
