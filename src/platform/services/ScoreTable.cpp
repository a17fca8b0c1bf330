/*
 * Keeps scores in an SQLite connection that each ScoreTable owns. Open tries the file first and
 * ends in InMemory when the file is in use, unusable or cannot be moved aside; if even the memory
 * table fails, the object exists with a null database_, which the storing and reading methods
 * check before they touch SQLite. Add writes one row to this connection. AddWithOutbox attaches
 * the outbox's file to the same connection to commit both rows together, and falls back to two
 * separate writes.
 */
#include "platform/services/ScoreTable.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFile.h"
#include "platform/services/BoardOutbox.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another program's short hold on the file (a backup, a second copy of
// the game) at start, short enough that a stuck lock costs one hitch at game over.
constexpr int kOpenBusyTimeoutMilliseconds = 2000;
constexpr int kBusyTimeoutMilliseconds = 250;
// AUTOINCREMENT makes SQLite remember the largest id it has given out, so deleting the newest row
// does not free its id for the next score.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, score INTEGER NOT NULL, "
    "unix_time INTEGER NOT NULL, player TEXT NOT NULL)";
// LIMIT 0 would return no rows, but preparing the statement already fails when the table lacks one
// of these columns, and that is all Start needs from it.
constexpr const char* kCheckLayout = "SELECT id, score, unix_time, player FROM scores LIMIT 0";
constexpr const char* kInsert = "INSERT INTO scores (score, unix_time, player) VALUES (?1, ?2, ?3)";
constexpr const char* kBest = "SELECT id, score, unix_time, player FROM scores ORDER BY score DESC, id ASC LIMIT ?1";
constexpr const char* kCount = "SELECT COUNT(*) FROM scores";

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

}  // namespace

struct ScoreTable::Database {
    sqlite3* db = nullptr;
    // Accepts a null handle, so a Database whose open failed early can be destroyed like one that
    // worked.
    ~Database() { sqlite3_close_v2(db); }

    // Gives null when the SQL cannot be compiled; the reason stays on db for sqlite3_errmsg until
    // the next call on the connection.
    Statement Prepare(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
        return Statement(statement);
    }

    /// The primary result code of the last failure in Start (SQLITE_OK when it worked).
    int failure = SQLITE_OK;

    /// Opens name and makes sure the table is there with its layout; an error text, or empty.
    std::string Start(const std::string& name) {
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266,
            // becomes 10, SQLITE_IOERR. A failed open usually still leaves a handle that holds the
            // error; it is null when SQLite had no memory for one.
            failure = db ? sqlite3_errcode(db) & 0xff : SQLITE_CANTOPEN;
            return db ? sqlite3_errmsg(db) : "cannot open";
        }
        sqlite3_busy_timeout(db, kOpenBusyTimeoutMilliseconds);
        // SQLite reads the file's content lazily, so a file that is no database passes the open
        // above and is found out here.
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            failure = sqlite3_errcode(db) & 0xff;
            return sqlite3_errmsg(db);
        }
        // IF NOT EXISTS accepts an existing table named scores whatever its columns, so the layout
        // needs its own check. The failure is set by hand to SQLITE_NOTADB so that Damaged()
        // answers true and Open moves the file aside.
        if (!Prepare(kCheckLayout)) {
            failure = SQLITE_NOTADB;
            return std::string("another table layout: ") + sqlite3_errmsg(db);
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
        return "";
    }

    /// Whether the failure says the file is not a usable score table (rather than busy,
    /// read-only or out of space, which leave a good file that must be kept as it is).
    bool Damaged() const { return failure == SQLITE_NOTADB || failure == SQLITE_CORRUPT || failure == SQLITE_ERROR; }
};

ScoreTable::ScoreTable(std::unique_ptr<Database> database) : database_(std::move(database)) {}
ScoreTable::~ScoreTable() = default;

fs::path ScoreTable::InDirectory(const fs::path& directory) { return directory / "leaderboard.sqlite3"; }

std::unique_ptr<ScoreTable> ScoreTable::InMemory() {
    auto database = std::make_unique<Database>();
    if (const std::string error = database->Start(":memory:"); !error.empty()) {
        Log::Error("Leaderboard cannot make an in-memory table (" + error + "); scores are not kept");
        database.reset();
    }
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<ScoreTable>(new ScoreTable(std::move(database)));
}

std::unique_ptr<ScoreTable> ScoreTable::Open(const fs::path& file) {
    std::error_code ignored;
    std::string why;
    if (file.has_parent_path()) DataFile::MakePrivateFolder(file.parent_path(), why);
    // A FIFO or device is never opened (reading it could block the game); a link out of the
    // folder has been set aside by the guard.
    if (DataFile::GuardDatabase(file) == DataFile::Kind::Other) {
        Log::Error("Leaderboard " + file.string() +
                   " is not a regular file; scores are kept in memory for this session only");
        return InMemory();
    }
    auto database = std::make_unique<Database>();
    std::string error = database->Start(file.string());
    if (error.empty()) return std::unique_ptr<ScoreTable>(new ScoreTable(std::move(database)));
    if (!database->Damaged()) {
        Log::Error("Leaderboard " + file.string() + " cannot be used now (" + error +
                   "); it is left as it is, and this session's scores are kept in memory");
        return InMemory();
    }

    // A file that is no score table is kept under a dated name, never overwritten.
    database.reset();
    // The connection is closed by now, so the rename does not move a file that SQLite still has
    // open.
    fs::path aside = file;
    aside += ".corrupt-" + DataFile::UtcStamp(DeviceClock::NowUnixSeconds());
    std::error_code moved;
    // An aside name that is already taken skips the rename; the file is then still in place, and
    // the next test turns to the memory table instead of overwriting the earlier copy.
    if (fs::exists(file, ignored) && !fs::exists(aside, ignored)) fs::rename(file, aside, moved);
    if (fs::exists(file, ignored) || moved) {
        Log::Error("Leaderboard " + file.string() + " cannot be used (" + error +
                   "); scores are kept in memory for this session only");
        return InMemory();
    }
    Log::Warning("Leaderboard " + file.string() + " was unusable (" + error + "); moved it aside as " +
                 aside.filename().string() + " and started a fresh one");
    database = std::make_unique<Database>();
    if (error = database->Start(file.string()); error.empty())
        return std::unique_ptr<ScoreTable>(new ScoreTable(std::move(database)));
    Log::Error("Leaderboard " + file.string() + " cannot be made (" + error + "); scores are kept in memory");
    return InMemory();
}

ScoreTable& ScoreTable::Shared() {
    if (!Here().shared) Here().shared = InMemory();
    return *Here().shared;
}

// The table replaced here is destroyed and its connection closed, so a reference obtained earlier
// from Shared() must not be kept across this call.
void ScoreTable::Use(std::unique_ptr<ScoreTable> table) { Here().shared = table ? std::move(table) : InMemory(); }

std::optional<std::int64_t> ScoreTable::Add(std::int64_t score, std::int64_t unixTime, const std::string& player) {
    if (failWrites_ || !database_) {
        Log::Warning("Leaderboard could not store a score: writes are refused");
        return std::nullopt;
    }
    Statement insert = database_->Prepare(kInsert);
    // The && chain stops at the first failure, so a null statement is never bound. The player's
    // name goes in with its byte count rather than up to a terminator, and SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    const bool bound =
        insert && sqlite3_bind_int64(insert.get(), 1, score) == SQLITE_OK &&
        sqlite3_bind_int64(insert.get(), 2, unixTime) == SQLITE_OK &&
        sqlite3_bind_text64(insert.get(), 3, player.data(), player.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    if (!bound || sqlite3_step(insert.get()) != SQLITE_DONE) {
        Log::Warning(std::string("Leaderboard could not store a score (") + sqlite3_errmsg(database_->db) + ")");
        return std::nullopt;
    }
    // The id column is an INTEGER PRIMARY KEY, which SQLite treats as the rowid, so this is the
    // new row's id.
    return sqlite3_last_insert_rowid(database_->db);
}

std::optional<std::int64_t> ScoreTable::AddWithOutbox(std::int64_t score, std::int64_t unixTime,
                                                      const std::string& player, BoardOutbox& outbox,
                                                      double runSeconds) {
    // Made once, before the ways part, so the queued copy carries the same submission whether it
    // is stored jointly or by outbox.Put.
    const BoardOutbox::Item item = BoardOutbox::NewItem(score, runSeconds);
    const fs::path outboxFile = outbox.FileInUse();
    if (failWrites_ || !database_ || outboxFile.empty()) {
        // Without two files to commit together, the local row first: it is what the player sees.
        const std::optional<std::int64_t> id = Add(score, unixTime, player);
        outbox.Put(item);
        return id;
    }
    // An empty result means that the joint transaction did not commit, so the two separate writes
    // below do not store the score twice.
    if (const std::optional<std::int64_t> id = AddBoth(score, unixTime, player, outboxFile, item)) return id;
    Log::Warning(
        "Leaderboard could not store a score with its online copy in one step; storing them one after the other");
    const std::optional<std::int64_t> id = Add(score, unixTime, player);
    outbox.Put(item);
    return id;
}

// Both rows in one transaction over both files: SQLite's commit across attached files in
// rollback-journal mode is atomic, so a kill anywhere leaves both rows or neither.
std::optional<std::int64_t> ScoreTable::AddBoth(std::int64_t score, std::int64_t unixTime, const std::string& player,
                                                const fs::path& outboxFile, const BoardOutbox::Item& item) {
    sqlite3* db = database_->db;
    Statement attach = database_->Prepare("ATTACH DATABASE ?1 AS online");
    const std::string outboxName = outboxFile.string();
    // Binding the path as a parameter spares quoting it inside the SQL. The attach comes before
    // BEGIN because SQLite refuses ATTACH within a transaction.
    if (!attach || sqlite3_bind_text(attach.get(), 1, outboxName.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step(attach.get()) != SQLITE_DONE) {
        return std::nullopt;
    }
    attach.reset();
    std::optional<std::int64_t> id;
    if (sqlite3_exec(db, "PRAGMA online.synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        Statement local = database_->Prepare(kInsert);
        Statement online = database_->Prepare(
            "INSERT INTO online.outbox (submission, score, seconds, created) VALUES (?1, ?2, ?3, ?4)");
        const bool storedLocal = local && online && sqlite3_bind_int64(local.get(), 1, score) == SQLITE_OK &&
                                 sqlite3_bind_int64(local.get(), 2, unixTime) == SQLITE_OK &&
                                 sqlite3_bind_text64(local.get(), 3, player.data(), player.size(), SQLITE_TRANSIENT,
                                                     SQLITE_UTF8) == SQLITE_OK &&
                                 sqlite3_step(local.get()) == SQLITE_DONE;
        // Read before the outbox insert runs: SQLite keeps one last rowid per connection,
        // whichever attached file the row went to. If the score got id 12 and the outbox row 3,
        // reading it later would return 3.
        const std::int64_t rowId = sqlite3_last_insert_rowid(db);
        const bool stored =
            storedLocal &&
            sqlite3_bind_text(online.get(), 1, item.submission.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_bind_int64(online.get(), 2, item.score) == SQLITE_OK &&
            sqlite3_bind_double(online.get(), 3, item.seconds) == SQLITE_OK &&
            sqlite3_bind_int64(online.get(), 4, static_cast<sqlite3_int64>(item.created)) == SQLITE_OK &&
            sqlite3_step(online.get()) == SQLITE_DONE;
        // Both statements are finalized first, so that neither is still open when COMMIT and
        // DETACH run.
        local.reset();
        online.reset();
        if (stored && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            id = rowId;
        }
        // Autocommit is 0 while a transaction is open, as after a failed insert or a busy COMMIT.
        // On some errors, such as a full disk, SQLite may already have rolled back by itself, and
        // there is nothing left to undo.
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Also reached when BEGIN failed: the name online must be free again, or the next ATTACH on
    // this connection would be refused.
    sqlite3_exec(db, "DETACH DATABASE online", nullptr, nullptr, nullptr);
    return id;
}

std::vector<ScoreRow> ScoreTable::Best(int count) const {
    std::vector<ScoreRow> rows;
    // SQLite reads a negative LIMIT as no limit, so without this test a count of -1 would return
    // the whole table.
    if (!database_ || count <= 0) return rows;
    Statement best = database_->Prepare(kBest);
    if (!best || sqlite3_bind_int(best.get(), 1, count) != SQLITE_OK) return rows;
    while (sqlite3_step(best.get()) == SQLITE_ROW) {
        ScoreRow row;
        row.id = sqlite3_column_int64(best.get(), 0);
        row.score = sqlite3_column_int64(best.get(), 1);
        row.unixTime = sqlite3_column_int64(best.get(), 2);
        // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
        // A null pointer leaves the player empty.
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(best.get(), 3))) {
            row.player.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(best.get(), 3)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int64_t ScoreTable::Count() const {
    if (!database_) return 0;
    Statement count = database_->Prepare(kCount);
    // COUNT(*) yields one row even for an empty table, so anything but SQLITE_ROW is a failure,
    // which also reads as 0.
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(count.get(), 0);
}

}  // namespace platform
