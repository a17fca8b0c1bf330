#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

/// Scores waiting to reach the online board, in a small SQLite file of their own
/// (`board-outbox.sqlite3` in the data directory), so that none is lost to a crash, a closed
/// game or a board that cannot be reached. Each carries the id it is submitted under; the
/// board accepts an id once, so a retry after a lost reply is not counted twice.
///
/// A file that is not a database, is damaged or holds another table layout is set aside
/// (`<name>.corrupt-<UTC>`) and a new one started. A file that is only busy (another process
/// or a backup holds its lock) is waited for and tried again later, never set aside. When the
/// file cannot be written (read-only, a full disk) scores wait in memory for this run, with an
/// error logged; a score the board took but that cannot be crossed off the file is remembered
/// as sent for the run, so it is never sent again. Safe from any thread.
class BoardOutbox {
public:
    /// One score waiting to be sent.
    struct Item {
        std::string submission;  ///< the client-chosen unique id
        long long score = 0;
        double seconds = 0;     ///< length of the run in seconds
        long long created = 0;  ///< when it was stored, Unix seconds
        std::string replay;     ///< the run's replay file, once attached (empty before)
    };

    /// Opens or creates the outbox at file.
    explicit BoardOutbox(const std::filesystem::path& file);
    ~BoardOutbox();
    BoardOutbox(const BoardOutbox&) = delete;
    BoardOutbox& operator=(const BoardOutbox&) = delete;

    /// The outbox file inside a data directory.
    static std::filesystem::path InDirectory(const std::filesystem::path& directory);
    /// What the outbox table is made with (other files that write it in one step use it).
    static const char* TableDefinition();
    /// A score under a fresh submission id, not yet stored.
    static Item NewItem(long long score, double seconds);

    /// Stores a score under a fresh submission id, durably (synchronous write); returns the id.
    std::string Add(long long score, double seconds);
    /// Stores item durably, or in memory for this run when the file refuses it (logged).
    void Put(const Item& item);
    /// Attaches a run's replay (the file's bytes) to the newest score of the last minutes that
    /// equals score and has none yet; false when there is no such score.
    bool AttachReplay(long long score, const std::string& replay);
    /// The oldest waiting score.
    std::optional<Item> Oldest();
    /// Up to limit waiting scores, oldest first.
    std::vector<Item> Waiting(std::size_t limit);
    /// Forgets a score the board accepted (or refused for good).
    void Remove(const std::string& submission);
    /// How many scores wait.
    std::size_t Count();
    /// Whether the outbox is only in memory (no usable file).
    bool InMemory() const;
    /// The file, when the outbox keeps its scores in it now (so another connection may write
    /// the table in one transaction with its own); empty otherwise.
    std::filesystem::path FileInUse();

private:
    /// How opening went.
    enum class Opened { Yes, Busy, Unusable, Unwritable };

    Opened Open();
    void Close();
    /// Opens the file again after it was busy, at most every few seconds. Caller holds mutex_.
    bool Ready();
    bool StoreInFile(const Item& item);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool busy_ = false;  // the file was locked when last tried
    std::chrono::steady_clock::time_point nextOpen_{};
    std::vector<Item> memory_;    // scores the file would not take, oldest first
    std::set<std::string> sent_;  // accepted, but the file would not forget them
};

}  // namespace platform
