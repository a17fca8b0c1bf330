#include "platform/services/ScoreTable.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMilliseconds = 250;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, score INTEGER NOT NULL, "
    "unix_time INTEGER NOT NULL, player TEXT NOT NULL)";
constexpr const char* kCheckLayout = "SELECT id, score, unix_time, player FROM scores LIMIT 0";
constexpr const char* kInsert = "INSERT INTO scores (score, unix_time, player) VALUES (?1, ?2, ?3)";
constexpr const char* kBest = "SELECT id, score, unix_time, player FROM scores ORDER BY score DESC, id ASC LIMIT ?1";
constexpr const char* kCount = "SELECT COUNT(*) FROM scores";

std::string UtcStamp(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

}  // namespace

struct ScoreTable::Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close_v2(db); }

    Statement Prepare(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
        return Statement(statement);
    }

    /// Opens name and makes sure the table is there with its layout; an error text, or empty.
    std::string Start(const std::string& name) {
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            return db ? sqlite3_errmsg(db) : "cannot open";
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
        if (!Prepare(kCheckLayout)) return std::string("another table layout: ") + sqlite3_errmsg(db);
        return "";
    }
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
    return std::unique_ptr<ScoreTable>(new ScoreTable(std::move(database)));
}

std::unique_ptr<ScoreTable> ScoreTable::Open(const fs::path& file) {
    std::error_code ignored;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
    auto database = std::make_unique<Database>();
    std::string error = database->Start(file.string());
    if (error.empty()) return std::unique_ptr<ScoreTable>(new ScoreTable(std::move(database)));

    // A file that is no score table is kept under a dated name, never overwritten.
    database.reset();
    fs::path aside = file;
    aside += ".corrupt-" + UtcStamp(DeviceClock::NowUnixSeconds());
    std::error_code moved;
    if (fs::exists(file, ignored) && !fs::exists(aside, ignored)) fs::rename(file, aside, moved);
    if (fs::exists(file, ignored) || moved) {
        Log::Error("Leaderboard " + file.string() + " cannot be used (" + error +
                   "); scores are kept in memory for this session only");
        return InMemory();
    }
    Log::Warning("Leaderboard " + file.string() + " was unusable (" + error + "); moved it aside as " +
                 aside.filename().string() + " and started a fresh one");
    database = std::make_unique<Database>();
    if (error = database->Start(file.string()); error.empty()) return std::unique_ptr<ScoreTable>(new ScoreTable(std::move(database)));
    Log::Error("Leaderboard " + file.string() + " cannot be made (" + error + "); scores are kept in memory");
    return InMemory();
}

ScoreTable& ScoreTable::Shared() {
    if (!Here().shared) Here().shared = InMemory();
    return *Here().shared;
}

void ScoreTable::Use(std::unique_ptr<ScoreTable> table) { Here().shared = table ? std::move(table) : InMemory(); }

std::optional<std::int64_t> ScoreTable::Add(std::int64_t score, std::int64_t unixTime, const std::string& player) {
    if (failWrites_ || !database_) {
        Log::Warning("Leaderboard could not store a score: writes are refused");
        return std::nullopt;
    }
    Statement insert = database_->Prepare(kInsert);
    const bool bound = insert && sqlite3_bind_int64(insert.get(), 1, score) == SQLITE_OK &&
                       sqlite3_bind_int64(insert.get(), 2, unixTime) == SQLITE_OK &&
                       sqlite3_bind_text64(insert.get(), 3, player.data(), player.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    if (!bound || sqlite3_step(insert.get()) != SQLITE_DONE) {
        Log::Warning(std::string("Leaderboard could not store a score (") + sqlite3_errmsg(database_->db) + ")");
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(database_->db);
}

std::vector<ScoreRow> ScoreTable::Best(int count) const {
    std::vector<ScoreRow> rows;
    if (!database_ || count <= 0) return rows;
    Statement best = database_->Prepare(kBest);
    if (!best || sqlite3_bind_int(best.get(), 1, count) != SQLITE_OK) return rows;
    while (sqlite3_step(best.get()) == SQLITE_ROW) {
        ScoreRow row;
        row.id = sqlite3_column_int64(best.get(), 0);
        row.score = sqlite3_column_int64(best.get(), 1);
        row.unixTime = sqlite3_column_int64(best.get(), 2);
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
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(count.get(), 0);
}

}  // namespace platform
