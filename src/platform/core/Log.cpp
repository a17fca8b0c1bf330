/*
 * Keeps one process-wide, mutex-guarded queue of messages and echoes them to standard error. A
 * message's index counts all those written before it, so Runtime and LogCapture can remember a
 * starting index and later turn it into a queue position by subtracting the dropped count. Readers
 * get copies, so they search without holding the lock.
 */
#include "platform/core/Log.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace platform {
namespace {

constexpr std::size_t kMaxKept = 10000;

struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> entries;
    std::size_t dropped = 0;  // entries dropped from the front, so indices stay stable
    std::size_t generation = 0;
    // A count rather than a flag, so that with overlapping captures the echo returns only when the
    // last one ends.
    int echoSilencers = 0;
    bool echo = true;
};

// Built on first use, so static initialisers elsewhere can log before main.
LogState& State() {
    static LogState state;
    return state;
}

bool EchoDebug() {
    // The environment is read once; changing the variable after the first echoed-level check of a
    // debug message has no effect.
    static const bool echo = [] {
        const char* setting = std::getenv("VELLIX_LOG");
        return setting && std::strcmp(setting, "debug") == 0;
    }();
    return echo;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Debug: return "debug";
    }
    return "info";
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.entries.push_back({level, std::string(text)});
    // One message goes in at a time, so dropping one restores the cap, and counting it keeps
    // dropped + size equal to the total written.
    if (state.entries.size() > kMaxKept) {
        state.entries.pop_front();
        ++state.dropped;
    }
    if (state.echo && state.echoSilencers == 0 && (level != LogLevel::Debug || EchoDebug())) {
        // The precision bounds the text, since a string_view need not end in a null; the level
        // names are literals, which do.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    }
}

std::vector<LogEntry> Log::Entries() {
    // Before the lock: the process's own runtime, made on first use, asks Written() as it is made.
    const std::size_t first = Runtime::Current().LogStart();
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // With 5 dropped, a first index of 8 becomes position 3, while a first index of 2 is already
    // gone and reading starts at 0.
    const std::size_t start = std::min(first > state.dropped ? first - state.dropped : 0, state.entries.size());
    return {state.entries.begin() + static_cast<std::ptrdiff_t>(start), state.entries.end()};
}

std::size_t Log::Written() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.dropped + state.entries.size();
}

void Log::Clear() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Cleared messages count as dropped, so Written() does not go back and remembered indices
    // still hold.
    state.dropped += state.entries.size();
    state.entries.clear();
    ++state.generation;
}

void Log::SetEcho(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

bool Log::Contains(std::string_view text) {
    for (const LogEntry& entry : Entries()) {
        if (entry.text.find(text) != std::string::npos) return true;
    }
    return false;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Computed here instead of through Written(), which would lock the same non-recursive mutex
    // again.
    firstIndex_ = state.dropped + state.entries.size();
    clearGeneration_ = state.generation;
    ++state.echoSilencers;
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    --state.echoSilencers;
}

std::vector<LogEntry> LogCapture::Entries() const {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<LogEntry> result;
    const std::size_t start = firstIndex_ > state.dropped ? firstIndex_ - state.dropped : 0;
    for (std::size_t i = start; i < state.entries.size(); ++i) result.push_back(state.entries[i]);
    return result;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const LogEntry& entry : Entries()) {
        if (entry.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace platform
