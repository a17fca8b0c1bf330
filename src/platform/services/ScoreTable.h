#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/services/BoardOutbox.h"

namespace platform {

/// One stored score of the local leaderboard.
struct ScoreRow {
    std::int64_t id = 0;  ///< 1, 2, ... in order of recording; never reused
    std::int64_t score = 0;
    std::int64_t unixTime = 0;  ///< when the run ended, Unix seconds (UTC)
    std::string player;
};

/// The local leaderboard's scores: one SQLite file of its own (`leaderboard.sqlite3` beside the
/// preference store), a table `scores(id, score, unix_time, player)`. Every call is on the frame
/// thread. Failures never stop the game: a file that is not a score table is set aside; one that
/// is busy past a wait, read-only or not a regular file is left alone; the scores are then kept
/// in memory for the session, and every refusal is logged.
class ScoreTable {
public:
    /// The table at file, created with its folders when missing; never throws.
    static std::unique_ptr<ScoreTable> Open(const std::filesystem::path& file);
    /// A table in memory only (tests, and the fallback).
    static std::unique_ptr<ScoreTable> InMemory();
    /// The leaderboard file inside a data directory.
    static std::filesystem::path InDirectory(const std::filesystem::path& directory);

    /// The process's table (in memory until Use is called).
    static ScoreTable& Shared();
    /// Makes table the process's table; null puts back an empty in-memory one.
    static void Use(std::unique_ptr<ScoreTable> table);

    ~ScoreTable();
    ScoreTable(const ScoreTable&) = delete;
    ScoreTable& operator=(const ScoreTable&) = delete;

    /// Stores a score; its id, or nothing (logged) when the store refused it.
    std::optional<std::int64_t> Add(std::int64_t score, std::int64_t unixTime, const std::string& player);
    /// Stores a score and queues it in outbox for the online board in one step: both rows are
    /// committed in one transaction over the two files, so a crash or a kill at any moment
    /// leaves the score in both or in neither. When that cannot be done (the outbox file is
    /// busy, read-only or only in memory) the local row is stored first and the outbox keeps
    /// its copy as it can (logged). Returns the local row's id, as Add does.
    std::optional<std::int64_t> AddWithOutbox(std::int64_t score, std::int64_t unixTime, const std::string& player,
                                              BoardOutbox& outbox, double runSeconds);
    /// The best count scores, highest first; equal scores in the order they were made.
    std::vector<ScoreRow> Best(int count) const;
    /// Number of scores stored.
    std::int64_t Count() const;
    /// While on, Add refuses every score (logged), as a full disk would; for tests.
    void SetFailWrites(bool failWrites) { failWrites_ = failWrites; }

private:
    struct Database;
    std::optional<std::int64_t> AddBoth(std::int64_t score, std::int64_t unixTime, const std::string& player,
                                        const std::filesystem::path& outboxFile, const BoardOutbox::Item& item);
    explicit ScoreTable(std::unique_ptr<Database> database);

    std::unique_ptr<Database> database_;
    bool failWrites_ = false;
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        std::unique_ptr<ScoreTable> shared;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
