#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Severity of a log message. Debug messages (the defaults a setting falls back to, say) are
/// kept like the others but echoed only when the environment variable VELLIX_LOG is "debug".
enum class LogLevel { Info, Warning, Error, Debug };

/// Name of a level: "info", "warning", "error" or "debug".
std::string_view LogLevelName(LogLevel level);

/// One message of the runtime log.
struct LogEntry {
    LogLevel level;
    std::string text;
};

/// The runtime log. Messages go to standard error (unless silenced) and are kept in order,
/// so that tests and state dumps can read them back.
class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Every message since the current Runtime was made (since start-up in the process's own) or
    /// the last Clear(), in order (capped at the newest 10,000): a test, or a launch, with a
    /// Runtime of its own reads its own messages only.
    static std::vector<LogEntry> Entries();
    /// How many messages were written since start-up.
    static std::size_t Written();
    /// Forgets the kept messages.
    static void Clear();
    /// Whether messages are echoed to standard error (default on).
    static void SetEcho(bool echo);
    /// True when some message of Entries() contains text.
    static bool Contains(std::string_view text);
};

/// Keeps log messages for the lifetime of the capture and silences the echo; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Messages written since the capture began.
    std::vector<LogEntry> Entries() const;
    /// True when a message written since the capture began contains text.
    bool Contains(std::string_view text) const;

private:
    std::size_t firstIndex_;
    std::size_t clearGeneration_;
};

}  // namespace platform
