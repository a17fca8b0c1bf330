#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace platform {

/// Scores waiting to reach the online board, in a small SQLite file of their own
/// (`board-outbox.sqlite3` in the data directory), so that none is lost to a crash, a closed
/// game or a board that cannot be reached. Each carries the id it is submitted under; the
/// board accepts an id once, so a retry after a lost reply is not counted twice. A file that
/// SQLite cannot use is set aside (`<name>.corrupt-<UTC>`) and a new one started; when no file
/// can be written the outbox lives in memory for this run, with an error logged. Safe from
/// any thread.
class BoardOutbox {
public:
    /// One score waiting to be sent.
    struct Item {
        std::string submission;  ///< the client-chosen unique id
        long long score = 0;
        double seconds = 0;      ///< length of the run in seconds
    };

    /// Opens or creates the outbox at file.
    explicit BoardOutbox(const std::filesystem::path& file);
    ~BoardOutbox();
    BoardOutbox(const BoardOutbox&) = delete;
    BoardOutbox& operator=(const BoardOutbox&) = delete;

    /// The outbox file inside a data directory.
    static std::filesystem::path InDirectory(const std::filesystem::path& directory);

    /// Stores a score under a fresh submission id, durably (synchronous write); returns the id.
    std::string Add(long long score, double seconds);
    /// The oldest waiting score.
    std::optional<Item> Oldest();
    /// Forgets a score the board accepted (or refused for good).
    void Remove(const std::string& submission);
    /// How many scores wait.
    std::size_t Count();
    /// Whether the outbox is only in memory (no usable file).
    bool InMemory() const { return inMemory_; }

private:
    bool Open(const std::string& name);
    void Close();
    bool Execute(const char* sql);

    std::filesystem::path file_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
};

}  // namespace platform
