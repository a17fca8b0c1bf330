/*
 * Holds scores until they are removed, in an SQLite file when it can be used and in memory_ when
 * it cannot. Open checks the file and its table before any row is touched; the methods that use
 * the file go through Ready, which tries a busy file again later. Put and AttachReplay fill the
 * store, Waiting and Count read file and memory together, and Remove takes a score out. Ids that
 * could not be deleted from the file are kept in sent_, which hides their rows from Waiting and
 * Count. The public methods take mutex_, and the private helpers rely on its being held.
 */
#include "platform/services/BoardOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/DataFile.h"
#include "protocol/BoardSignature.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Open compares this text with the one stored in the file, so a change to a column here makes
// existing outboxes count as foreign unless the former text is accepted too, as
// kTableBeforeReplays is. A NULL replay means none has been attached.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " submission TEXT PRIMARY KEY NOT NULL,"
    " score INTEGER NOT NULL,"
    " seconds REAL NOT NULL,"
    " created INTEGER NOT NULL,"
    " replay BLOB)";
// The table as outboxes were made before scores carried their run's replay: taken, and given the
// column, so that the scores waiting in it are not set aside.
constexpr const char* kTableBeforeReplays =
    "CREATE TABLE outbox ("
    " submission TEXT PRIMARY KEY NOT NULL,"
    " score INTEGER NOT NULL,"
    " seconds REAL NOT NULL,"
    " created INTEGER NOT NULL)";
// The order of the columns is the order of the bind numbers 1 to 5 in StoreInFile.
constexpr const char* kInsert =
    "INSERT INTO outbox (submission, score, seconds, created, replay) VALUES (?, ?, ?, ?, ?)";
// A replay is attached only to a score of the last few minutes: the run that just ended.
constexpr long long kAttachWithinSeconds = 600;
// How long a file another program holds is waited for at once, and then between tries.
constexpr int kBusyTimeoutMilliseconds = 2000;
constexpr auto kBusyRetry = std::chrono::seconds(5);

// SQL compared for sameness: lower case, without whitespace or "if not exists".
std::string Squeezed(std::string sql) {
    std::string text;
    for (const unsigned char c : sql) {
        if (!std::isspace(c)) text += static_cast<char>(std::tolower(c));
    }
    // SQLite stores the statement without these words, so they are dropped to let both sides
    // match: "CREATE TABLE IF NOT EXISTS outbox (" becomes "createtableoutbox(".
    const std::string optional = "ifnotexists";
    if (const auto at = text.find(optional); at != std::string::npos) text.erase(at, optional.size());
    return text;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Null means the SQL could not be compiled; callers test for it before stepping, and the reason
// stays with db.
Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    return Statement(statement);
}

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
bool IsDamage(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }

std::string TextColumn(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    // The length comes from SQLite, asked after the text was fetched, so a value with a zero byte
    // inside is not cut short; NULL becomes an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

std::string BlobColumn(sqlite3_stmt* row, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

}  // namespace

// Only an unusable file is renamed and replaced by a new one. If the rename fails, opened stays
// Unusable and scores go to memory; a busy file is left where it is, since its contents may be
// good.
BoardOutbox::BoardOutbox(const std::filesystem::path& file) : file_(file) {
    std::lock_guard lock(mutex_);
    Opened opened = Open();
    if (opened == Opened::Unusable) {
        std::error_code ignored;
        const std::filesystem::path aside = file_.string() + ".corrupt-" + DataFile::UtcStamp(std::time(nullptr));
        std::filesystem::rename(file_, aside, ignored);
        if (!ignored) {
            Log::Warning("board outbox " + file_.string() + " was unusable; set aside as " + aside.string());
            opened = Open();
        }
    }
    if (opened == Opened::Yes) return;
    if (opened == Opened::Busy) {
        Log::Warning("board outbox " + file_.string() +
                     " is busy (another program holds it); scores wait in memory until it is free");
        // This flag is what lets Ready open the file later; without it a failed open is final for
        // this run.
        busy_ = true;
        nextOpen_ = Clock::now() + kBusyRetry;
        return;
    }
    Log::Error("board outbox " + file_.string() + " cannot be written; scores wait in memory for this run only");
}

BoardOutbox::~BoardOutbox() { Close(); }

std::filesystem::path BoardOutbox::InDirectory(const std::filesystem::path& directory) {
    return directory / "board-outbox.sqlite3";
}

const char* BoardOutbox::TableDefinition() { return kCreateTable; }

// The submission id is drawn once, here, and stored with the score, so a later try carries the
// same id. The creation time orders the waiting scores and limits which of them a replay may join.
BoardOutbox::Item BoardOutbox::NewItem(long long score, double seconds) {
    return Item{BoardSignature::RandomHex(16), score, seconds, static_cast<long long>(std::time(nullptr)), {}};
}

BoardOutbox::Opened BoardOutbox::Open() {
    Close();
    const DataFile::Kind kind = DataFile::GuardDatabase(file_);
    if (kind == DataFile::Kind::Other) {
        std::error_code error;
        // A directory in the file's place is reported as unwritable, so the constructor does not
        // rename it aside.
        return std::filesystem::is_directory(file_, error) ? Opened::Unwritable : Opened::Unusable;
    }
    int code = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it must be closed all
        // the same.
        Close();
        return IsBusy(code) ? Opened::Busy : Opened::Unwritable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
    // Closes the database and sorts the code: busy leads to later tries, damage to setting the
    // file aside, and anything else to memory. The code is passed in because the connection it
    // came from is gone after Close.
    const auto fail = [this](int failed) {
        Close();
        if (IsBusy(failed)) return Opened::Busy;
        return IsDamage(failed) ? Opened::Unusable : Opened::Unwritable;
    };
    // quick_check reads the whole file, so a damaged one is found before anything is added.
    {
        Statement check = Prepare(db_, "PRAGMA quick_check");
        code = check ? sqlite3_step(check.get()) : sqlite3_errcode(db_);
        if (code != SQLITE_ROW) return fail(code);
        // An undamaged database gives the single row "ok"; any other text describes damage.
        if (TextColumn(check.get(), 0) != "ok") return fail(SQLITE_CORRUPT);
    }
    {
        // The primary key's own index has no SQL text; anything else on the table is foreign.
        Statement shape = Prepare(
            db_, "SELECT type, sql FROM sqlite_master WHERE tbl_name = 'outbox' COLLATE NOCASE AND sql IS NOT NULL");
        if (!shape) return fail(sqlite3_errcode(db_));
        bool table = false;
        bool withoutReplays = false;
        // No row at all means a new file, and the table is made below. One row with a known layout
        // is accepted, and any other object on the table ends the loop with a failure.
        while ((code = sqlite3_step(shape.get())) == SQLITE_ROW) {
            const std::string sql = Squeezed(TextColumn(shape.get(), 1));
            withoutReplays = sql == Squeezed(kTableBeforeReplays);
            // Another layout, or an index or trigger of someone else's, would refuse or change our rows.
            if (TextColumn(shape.get(), 0) != "table" || (sql != Squeezed(kCreateTable) && !withoutReplays)) {
                return fail(SQLITE_CORRUPT);
            }
            table = true;
        }
        if (code != SQLITE_DONE) return fail(code);
        // The query is finalized first, so that no read is open while the table is altered or
        // created.
        shape.reset();
        if (withoutReplays && (code = sqlite3_exec(db_, "ALTER TABLE outbox ADD COLUMN replay BLOB", nullptr, nullptr,
                                                   nullptr)) != SQLITE_OK)
            return fail(code);
        if (!table && (code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(code);
    }
    // With FULL, SQLite syncs to disk at each commit, so a stored score also outlasts a power cut
    // as far as the disk keeps its word.
    if ((code = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code);
    // Still a success: the scores in the file can be read and sent. New ones fail to insert and go
    // to memory_, and Remove notes the sent ones in sent_.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Log::Error("board outbox " + file_.string() + " is read-only; new scores wait in memory for this run only");
    }
    return Opened::Yes;
}

void BoardOutbox::Close() {
    // close_v2: a statement still being finalized by its owner does not keep the file open.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Call with mutex_ held. True means db_ is open. A busy file is tried again at most once in
// kBusyRetry, because each try may itself block for the busy timeout.
bool BoardOutbox::Ready() {
    if (db_ != nullptr) return true;
    if (!busy_ || Clock::now() < nextOpen_) return false;
    const Opened opened = Open();
    if (opened == Opened::Busy) {
        nextOpen_ = Clock::now() + kBusyRetry;
        return false;
    }
    // From here the file is either open or given up: with busy_ false and db_ null, later calls
    // return false at once.
    busy_ = false;
    if (opened != Opened::Yes) {
        Log::Error("board outbox " + file_.string() + " cannot be used; scores wait in memory for this run only");
        return false;
    }
    Log::Info("board outbox " + file_.string() + " is free again");
    return true;
}

bool BoardOutbox::StoreInFile(const Item& item) {
    if (!Ready()) return false;
    Statement insert = Prepare(db_, kInsert);
    // Binding and inserting form one chain, so the first failure stops it and the caller keeps the
    // item in memory. An empty replay is bound as NULL, which is what AttachReplay looks for.
    const bool stored =
        insert && sqlite3_bind_text(insert.get(), 1, item.submission.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_int64(insert.get(), 2, item.score) == SQLITE_OK &&
        sqlite3_bind_double(insert.get(), 3, item.seconds) == SQLITE_OK &&
        sqlite3_bind_int64(insert.get(), 4, static_cast<sqlite3_int64>(item.created)) == SQLITE_OK &&
        (item.replay.empty() ? sqlite3_bind_null(insert.get(), 5)
                             : sqlite3_bind_blob64(insert.get(), 5, item.replay.data(), item.replay.size(),
                                                   SQLITE_TRANSIENT)) == SQLITE_OK &&
        sqlite3_step(insert.get()) == SQLITE_DONE;
    if (!stored)
        Log::Error(std::string("board outbox cannot store a score (") + sqlite3_errmsg(db_) +
                   "); it waits in memory for this run");
    return stored;
}

std::string BoardOutbox::Add(long long score, double seconds) {
    const Item item = NewItem(score, seconds);
    Put(item);
    return item.submission;
}

void BoardOutbox::Put(const Item& item) {
    std::lock_guard lock(mutex_);
    if (!StoreInFile(item)) memory_.push_back(item);
}

bool BoardOutbox::AttachReplay(long long score, const std::string& replay) {
    std::lock_guard lock(mutex_);
    // The earliest creation time accepted: at a clock of 10000 it is 9400, so a score made at 9399
    // gets no replay.
    const long long since = static_cast<long long>(std::time(nullptr)) - kAttachWithinSeconds;
    // Walks from the back, so the latest of several equal scores in memory is taken; the file is
    // tried only when none fits.
    for (auto item = memory_.rbegin(); item != memory_.rend(); ++item) {
        if (item->score == score && item->replay.empty() && item->created >= since) {
            item->replay = replay;
            return true;
        }
    }
    if (!Ready()) return false;
    Statement update = Prepare(db_,
                               "UPDATE outbox SET replay = ?1 WHERE rowid = (SELECT rowid FROM outbox WHERE score = ?2 "
                               "AND replay IS NULL AND created >= ?3 ORDER BY created DESC, rowid DESC LIMIT 1)");
    const bool updated =
        update && sqlite3_bind_blob64(update.get(), 1, replay.data(), replay.size(), SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_int64(update.get(), 2, score) == SQLITE_OK &&
        sqlite3_bind_int64(update.get(), 3, since) == SQLITE_OK && sqlite3_step(update.get()) == SQLITE_DONE;
    if (!updated) {
        Log::Error(std::string("board outbox cannot keep a run's replay (") + sqlite3_errmsg(db_) + ")");
        return false;
    }
    // The update also succeeds when no row matched; the count of changed rows tells the two apart.
    return sqlite3_changes(db_) > 0;
}

// Waiting takes mutex_ itself, so it must not be held here.
std::optional<BoardOutbox::Item> BoardOutbox::Oldest() {
    std::vector<Item> items = Waiting(1);
    if (items.empty()) return std::nullopt;
    return items.front();
}

std::vector<BoardOutbox::Item> BoardOutbox::Waiting(std::size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<Item> items;
    if (Ready()) {
        Statement select =
            Prepare(db_, "SELECT submission, score, seconds, created, replay FROM outbox ORDER BY created, rowid");
        // Rows already sent are skipped without counting towards the limit, and the size is tested
        // before each step, so no row is read beyond what is needed. Scores in memory follow those
        // of the file.
        while (select && items.size() < limit && sqlite3_step(select.get()) == SQLITE_ROW) {
            Item item{TextColumn(select.get(), 0), sqlite3_column_int64(select.get(), 1),
                      sqlite3_column_double(select.get(), 2), sqlite3_column_int64(select.get(), 3),
                      BlobColumn(select.get(), 4)};
            if (!item.submission.empty() && !sent_.count(item.submission)) items.push_back(std::move(item));
        }
    }
    for (const Item& item : memory_) {
        if (items.size() < limit) items.push_back(item);
    }
    return items;
}

void BoardOutbox::Remove(const std::string& submission) {
    std::lock_guard lock(mutex_);
    const auto inMemory =
        std::find_if(memory_.begin(), memory_.end(), [&](const Item& item) { return item.submission == submission; });
    if (inMemory != memory_.end()) {
        memory_.erase(inMemory);
        return;
    }
    if (!Ready()) {
        // The row may still be in the busy file, so the id is noted to keep it from being sent
        // again once the file opens.
        sent_.insert(submission);
        return;
    }
    Statement remove = Prepare(db_, "DELETE FROM outbox WHERE submission = ?");
    const bool removed = remove &&
                         sqlite3_bind_text(remove.get(), 1, submission.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                         sqlite3_step(remove.get()) == SQLITE_DONE;
    if (removed) return;
    // Sending it again would only be answered "already counted", over and over.
    if (sent_.insert(submission).second) {
        Log::Error(std::string("board outbox cannot forget a sent score (") + sqlite3_errmsg(db_) +
                   "); it is not sent again this run");
    }
}

// Reads the ids rather than a COUNT(*), because rows listed in sent_ must be left out.
// PassFinished relies on this reaching 0 to stop sending.
std::size_t BoardOutbox::Count() {
    std::lock_guard lock(mutex_);
    std::size_t count = memory_.size();
    if (Ready()) {
        Statement select = Prepare(db_, "SELECT submission FROM outbox");
        while (select && sqlite3_step(select.get()) == SQLITE_ROW) {
            if (!sent_.count(TextColumn(select.get(), 0))) ++count;
        }
    }
    return count;
}

bool BoardOutbox::InMemory() const {
    std::lock_guard lock(mutex_);
    // A busy file does not count as memory only, since Ready may still open it.
    return db_ == nullptr && !busy_;
}

std::filesystem::path BoardOutbox::FileInUse() {
    std::lock_guard lock(mutex_);
    // An empty path tells the caller that no file can be written to at the moment.
    if (!Ready() || sqlite3_db_readonly(db_, "main") == 1) return {};
    return file_;
}

}  // namespace platform
