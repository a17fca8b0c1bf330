#include "platform/services/BoardOutbox.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"
#include "protocol/BoardSignature.h"

namespace platform {
namespace {

constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " submission TEXT PRIMARY KEY NOT NULL,"
    " score INTEGER NOT NULL,"
    " seconds REAL NOT NULL,"
    " created INTEGER NOT NULL)";

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Runs a prepared statement once with its bindings; false when SQLite refused it.
bool Run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

}  // namespace

BoardOutbox::BoardOutbox(const std::filesystem::path& file) : file_(file) {
    if (Open(file_.string())) return;
    std::error_code ignored;
    const std::filesystem::path aside = file_.string() + ".corrupt-" + UtcStamp();
    if (std::filesystem::exists(file_, ignored)) {
        std::filesystem::rename(file_, aside, ignored);
        Log::Warning("board outbox " + file_.string() + " was unusable; set aside as " + aside.string());
        if (Open(file_.string())) return;
    }
    Log::Error("board outbox " + file_.string() + " cannot be written; scores wait in memory for this run only");
    inMemory_ = true;
    Open(":memory:");
}

BoardOutbox::~BoardOutbox() { Close(); }

std::filesystem::path BoardOutbox::InDirectory(const std::filesystem::path& directory) {
    return directory / "board-outbox.sqlite3";
}

bool BoardOutbox::Open(const std::string& name) {
    Close();
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // quick_check reads the whole file, so a damaged one is found before anything is added.
    if (!Execute("PRAGMA quick_check") || !Execute("PRAGMA synchronous=FULL") || !Execute(CreateTable)) {
        Close();
        return false;
    }
    return true;
}

void BoardOutbox::Close() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool BoardOutbox::Execute(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    int code = SQLITE_ROW;
    bool healthy = true;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        // quick_check answers "ok" or lists what is wrong.
        if (sqlite3_column_type(statement, 0) == SQLITE_TEXT &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) != "ok" &&
            std::string(sql).find("quick_check") != std::string::npos) {
            healthy = false;
        }
    }
    sqlite3_finalize(statement);
    return healthy && code == SQLITE_DONE;
}

std::string BoardOutbox::Add(long long score, double seconds) {
    const std::string submission = BoardSignature::RandomHex(16);
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO outbox (submission, score, seconds, created) VALUES (?, ?, ?, ?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, submission.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, score);
    sqlite3_bind_double(statement, 3, seconds);
    sqlite3_bind_int64(statement, 4, static_cast<sqlite3_int64>(std::time(nullptr)));
    if (!Run(statement)) Log::Error(std::string("board outbox cannot store a score: ") + sqlite3_errmsg(db_));
    return submission;
}

std::optional<BoardOutbox::Item> BoardOutbox::Oldest() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT submission, score, seconds FROM outbox ORDER BY created, rowid LIMIT 1", -1, &statement, nullptr);
    std::optional<Item> item;
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        item = Item{reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), sqlite3_column_int64(statement, 1),
                    sqlite3_column_double(statement, 2)};
    }
    sqlite3_finalize(statement);
    return item;
}

void BoardOutbox::Remove(const std::string& submission) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE submission = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, submission.c_str(), -1, SQLITE_TRANSIENT);
    if (!Run(statement)) Log::Error(std::string("board outbox cannot forget a sent score: ") + sqlite3_errmsg(db_));
}

std::size_t BoardOutbox::Count() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM outbox", -1, &statement, nullptr);
    std::size_t count = 0;
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) count = static_cast<std::size_t>(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    return count;
}

}  // namespace platform
