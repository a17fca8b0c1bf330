#include "platform/prefs/SqlitePrefsStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFile.h"
#include "platform/prefs/PrefsWriteError.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another connection's short write (a second copy of the game, a
// backup tool), short enough that a stuck lock costs one hitch rather than a frozen game.
constexpr int kBusyTimeoutMilliseconds = 250;
// At start the game can afford to wait longer for a lock another program holds (a backup):
// a store found busy is only read, and every change of the session would be refused.
constexpr int kOpenBusyTimeoutMilliseconds = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, int_value, text_value FROM prefs";
constexpr const char* kUpsertInt =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
constexpr const char* kUpsertText =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2) "
    "ON CONFLICT (key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";
constexpr const char* kDeleteKey = "DELETE FROM prefs WHERE key = ?1";

// The files SQLite may keep beside a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// The game's table, column by column, as PRAGMA table_xinfo reports it.
struct ColumnShape {
    std::string_view name;
    std::string_view type;
    bool notNull;
    int primaryKeyPosition;  // 0: not part of the primary key
};
constexpr std::array<ColumnShape, 3> kColumns = {{
    {"key", "TEXT", true, 1},
    {"int_value", "INTEGER", false, 0},
    {"text_value", "TEXT", false, 0},
}};

// How a database is opened.
enum class Access {
    ReadWrite,  // the normal case
    // The file cannot be opened for writing; it is read once and closed again.
    ReadOnly,           // read-only, sharing the -shm file with other connections as usual
    ReadWithoutShm,     // SQLite cannot make or grow the -shm file (a full disk): a writable
                        // handle locked for this connection alone, with the log's index in its
                        // own memory; it writes nothing and never checkpoints
    ReadOnlyImmutable,  // read-only folder and a WAL file: the file is read as it stands
    Memory,             // no file could be used
};

bool ReadsOnly(Access access) {
    return access == Access::ReadOnly || access == Access::ReadWithoutShm || access == Access::ReadOnlyImmutable;
}

// Why a file could not be used as it is; this decides what Open tries next.
enum class Trouble {
    Unusable,     // not a database, damaged, or another layout: set it aside, start afresh
    ReadOnly,     // readable but not writable: open it read-only
    Unavailable,  // cannot be opened at all: keep values in memory
};

struct OpenFailure {
    Trouble trouble;
    std::string reason;
};

Trouble TroubleOf(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Trouble::Unusable;
        case SQLITE_READONLY: return Trouble::ReadOnly;
        default: return Trouble::Unavailable;
    }
}

[[noreturn]] void Fail(Trouble trouble, sqlite3* db, std::string_view doing) {
    throw OpenFailure{trouble, std::string(doing) + ": " + sqlite3_errmsg(db)};
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string FileUri(const fs::path& file, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    if (!query.empty()) {
        uri += '?';
        uri += query;
    }
    return uri;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Moves an unusable store and its companion files out of the way under a name that says
// when, so nothing the player had is destroyed and a fresh store can take the name.
void SetAside(const fs::path& file, const std::string& reason) {
    const std::string stamp = DataFile::UtcStamp(DeviceClock::NowUnixSeconds());
    fs::path aside;
    for (int attempt = 1;; ++attempt) {
        aside = WithSuffix(file, ".corrupt-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : ""));
        bool taken = Exists(aside);
        for (std::string_view suffix : kCompanionSuffixes) taken = taken || Exists(WithSuffix(aside, suffix));
        if (!taken) break;
        if (attempt == 1000) throw OpenFailure{Trouble::Unavailable, reason + ", and no free name to move it aside"};
    }

    std::error_code error;
    fs::rename(file, aside, error);
    if (error)
        throw OpenFailure{Trouble::Unavailable, reason + ", and it could not be moved aside: " + error.message()};
    for (std::string_view suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) continue;
        fs::rename(companion, WithSuffix(aside, suffix), error);
        // A leftover log of the old file must not be replayed into the fresh one.
        if (error) fs::remove(companion, error);
        if (error)
            throw OpenFailure{Trouble::Unavailable,
                              reason + ", and " + companion.string() + " could not be moved aside"};
    }
    Log::Warning("Preference store " + file.string() + " was unusable (" + reason + "); moved it aside as " +
                 aside.filename().string() + " and started a fresh store");
}

// Whether file's folder is on a file system mounted read-only, or one this process may not write.
bool InReadOnlyFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct statvfs mounted {};
    if (::statvfs(folder.c_str(), &mounted) == 0 && (mounted.f_flag & ST_RDONLY) != 0) return true;
    return ::access(folder.c_str(), W_OK) != 0;
}

void WarnReadOnly(const fs::path& file, const std::string& why) {
    Log::Warning("Preference store " + file.string() + " cannot be written (" + why +
                 "): its saved values are read, but every change this session will be refused");
}

// A FIFO or a device at the store's path is never opened: reading could block and writing
// would send the player's values somewhere else. A missing file is fine: it gets created.
void RefuseUnlessRegularFile(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);  // through symbolic links
    if (error || !fs::exists(status) || fs::is_regular_file(status)) return;
    throw OpenFailure{Trouble::Unavailable, fs::is_directory(status) ? "it is a folder" : "it is not a regular file"};
}

// SQL text compared for sameness: lower case, no whitespace around punctuation, any other
// run of whitespace as one space.
std::string Normalized(std::string_view sql) {
    std::string text;
    bool pendingSpace = false;
    for (const unsigned char c : sql) {
        if (std::isspace(c)) {
            pendingSpace = !text.empty();
            continue;
        }
        const auto punctuation = [](char x) { return x == '(' || x == ')' || x == ','; };
        if (pendingSpace && !punctuation(static_cast<char>(c)) && !punctuation(text.back())) text += ' ';
        pendingSpace = false;
        text += static_cast<char>(std::tolower(c));
    }
    return text;
}

bool SameWord(std::string_view a, std::string_view b) { return Normalized(a) == Normalized(b); }

}  // namespace

// One open database with its prepared statements.
class SqlitePrefsStore::Connection {
public:
    // Opens the database, checks it, makes the table if needed and loads every value into
    // values. Throws OpenFailure; a failed connection closes without checkpointing so that a
    // damaged file's -wal keeps what it held.
    static std::unique_ptr<Connection> Open(const std::string& name, Access access, Values& values) {
        auto connection = std::make_unique<Connection>();
        connection->Start(name, access, values);
        return connection;
    }

    ~Connection() {
        sqlite3_finalize(upsertInt_);
        sqlite3_finalize(upsertText_);
        sqlite3_finalize(deleteKey_);
        sqlite3_close_v2(db_);
    }

    bool ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

    void UpsertInt(const std::string& key, std::int64_t value) {
        int code = BindKey(upsertInt_, key);
        if (code == SQLITE_OK) code = sqlite3_bind_int64(upsertInt_, 2, value);
        Run(upsertInt_, code, key);
    }

    void UpsertText(const std::string& key, const std::string& value) {
        int code = BindKey(upsertText_, key);
        if (code == SQLITE_OK)
            code = sqlite3_bind_text64(upsertText_, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        Run(upsertText_, code, key);
    }

    void Delete(const std::string& key) { Run(deleteKey_, BindKey(deleteKey_, key), key); }

    // --- Batches: several writes in one transaction ------------------------------------------

    // Runs writes (which call the upserts above) between BEGIN IMMEDIATE and COMMIT. When any
    // write, or the commit, is refused, everything is rolled back, the refusal is logged with
    // the key it concerns and PrefsWriteError is thrown.
    template <typename Writes>
    void InTransaction(const std::string& firstKey, Writes writes) {
        if (const int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
            RefuseBatch(firstKey);
        }
        try {
            writes();  // a refused write rolls the transaction back itself (Run)
        } catch (...) {
            if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (const int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK) {
            RefuseBatch(firstKey);
        }
    }

    // --- End of batches ---------------------------------------------------------------------

private:
    void Start(const std::string& name, Access access, Values& values) {
        const bool readOnly = ReadsOnly(access);
        int flags = SQLITE_OPEN_URI;
        if (access == Access::ReadWrite || access == Access::Memory)
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        else if (access == Access::ReadWithoutShm) flags |= SQLITE_OPEN_READWRITE;
        else flags |= SQLITE_OPEN_READONLY;
        const int code = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
        if (code != SQLITE_OK) Fail(TroubleOf(code), db_, "cannot open");
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kOpenBusyTimeoutMilliseconds);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // In exclusive mode SQLite keeps the log's index in its own memory instead of the
        // -shm file, and still reads what the -wal file holds.
        if (access == Access::ReadWithoutShm) {
            Execute("PRAGMA query_only=ON", Trouble::Unavailable);
            Execute("PRAGMA locking_mode=EXCLUSIVE", Trouble::Unavailable);
        }

        // Everything that could find the file unusable runs before anything writes to it, so
        // a file that gets set aside is exactly what the player had.
        CheckIntegrity();
        const bool hasTable = HasTable();
        if (hasTable) {
            CheckShape();
            PrepareStatements();
        }
        if (access == Access::ReadWrite) {
            UseWriteAheadLog(name);
            Execute("PRAGMA synchronous=FULL", Trouble::Unavailable);
        }
        if (!hasTable) {
            if (readOnly) {
                throw OpenFailure{Trouble::Unavailable, "read-only and without a preference table"};
            }
            Execute(kCreateTable, Trouble::Unusable);
            PrepareStatements();
        }
        Load(values);

        // Healthy: closing may now fold the log back into the file as usual. A connection
        // that only reads leaves the file and its log exactly as they are.
        if (!readOnly) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
    }

    void CheckIntegrity() {
        Statement check(Prepare("PRAGMA quick_check", Trouble::Unavailable));
        const int code = sqlite3_step(check.get());
        if (code != SQLITE_ROW) Fail(TroubleOf(code), db_, "cannot read");
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string text = verdict != nullptr ? verdict : "";
        if (text == "ok") return;
        // The verdict lists problems a line each; one log line with the first few is enough.
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.size() > 200) text = text.substr(0, 200) + "...";
        throw OpenFailure{Trouble::Unusable, "damaged: " + text};
    }

    void UseWriteAheadLog(const std::string& name) {
#ifdef __EMSCRIPTEN__
        // In the browser the file lives in IndexedDB, copied over whole files at a time: a
        // write-ahead log and its shared-memory file could be copied out of step with the
        // database, while a rollback journal is gone once each commit has finished.
        (void)name;
        Execute("PRAGMA journal_mode=DELETE", Trouble::Unavailable);
        return;
#endif
        Statement pragma(Prepare("PRAGMA journal_mode=WAL", Trouble::Unavailable));
        const int code = sqlite3_step(pragma.get());
        if (code != SQLITE_ROW) Fail(TroubleOf(code), db_, "cannot switch to a write-ahead log");
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(pragma.get(), 0));
        if (mode == nullptr || std::string_view(mode) != "wal") {
            // Still durable (rollback journal with synchronous=FULL), only slower.
            Log::Warning("Preference store " + name + " cannot use a write-ahead log here; journal mode is " +
                         (mode != nullptr ? mode : "unknown"));
        }
    }

    bool HasTable() {
        Statement find(
            Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", Trouble::Unavailable));
        const int code = sqlite3_step(find.get());
        if (code != SQLITE_ROW && code != SQLITE_DONE) Fail(TroubleOf(code), db_, "cannot read the layout");
        return code == SQLITE_ROW;
    }

    // A table of the game's name but not of its shape would lose values at load (columns in
    // another order) or refuse writes (another constraint), so it counts as unusable.
    void CheckShape() {
        CheckColumns();
        const std::string definition = Text("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        if (Normalized(definition) != Normalized(kCreateTable)) Unusable("another table definition: " + definition);
        const std::string other = Text(
            "SELECT type || ' ' || name FROM sqlite_master WHERE tbl_name = 'prefs' COLLATE NOCASE AND type <> "
            "'table'");
        if (!other.empty()) Unusable("another layout: an extra " + other + " on the table");
    }

    void CheckColumns() {
        Statement columns(Prepare("PRAGMA table_xinfo(prefs)", Trouble::Unavailable));
        std::size_t count = 0;
        int code;
        while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = columns.get();
            const std::string name = ColumnText(row, 1);
            if (count >= kColumns.size()) Unusable("another layout: an extra column " + name);
            const ColumnShape& wanted = kColumns[count++];
            const bool same = SameWord(name, wanted.name) && SameWord(ColumnText(row, 2), wanted.type) &&
                              (sqlite3_column_int(row, 3) != 0) == wanted.notNull &&
                              sqlite3_column_type(row, 4) == SQLITE_NULL &&  // no default value
                              sqlite3_column_int(row, 5) == wanted.primaryKeyPosition &&
                              sqlite3_column_int(row, 6) == 0;  // not hidden or generated
            if (!same)
                Unusable("another layout: column " + std::to_string(count) + " is " + name + " " + ColumnText(row, 2));
        }
        if (code != SQLITE_DONE) Fail(TroubleOf(code), db_, "cannot read the layout");
        if (count != kColumns.size()) Unusable("another layout: " + std::to_string(count) + " columns");
    }

    [[noreturn]] static void Unusable(std::string reason) { throw OpenFailure{Trouble::Unusable, std::move(reason)}; }

    static std::string ColumnText(sqlite3_stmt* row, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : "";
    }

    // The first column of the first row of a query of our own, or "" when it has no row.
    std::string Text(const char* sql) {
        Statement query(Prepare(sql, Trouble::Unavailable));
        const int code = sqlite3_step(query.get());
        if (code != SQLITE_ROW && code != SQLITE_DONE) Fail(TroubleOf(code), db_, "cannot read the layout");
        return code == SQLITE_ROW ? ColumnText(query.get(), 0) : "";
    }

    void PrepareStatements() {
        upsertInt_ = Prepare(kUpsertInt);
        upsertText_ = Prepare(kUpsertText);
        deleteKey_ = Prepare(kDeleteKey);
    }

    void Load(Values& values) {
        Statement select(Prepare(kSelectAll));
        int code;
        while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select.get();
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            if (keyText == nullptr) continue;
            std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) {
                // A wide integer (a time after 2038) is kept as it is; GetInt reads it as missing.
                values.insert_or_assign(std::move(key), IntegerPrefsValue(sqlite3_column_int64(row, 1)));
            } else if (sqlite3_column_type(row, 2) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                values.insert_or_assign(std::move(key),
                                        std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
            } else {
                Log::Warning("Preference store ignores key '" + key + "': it holds neither an integer nor a string");
            }
        }
        if (code != SQLITE_DONE) Fail(TroubleOf(code), db_, "cannot read the values");
    }

    // A plain SQL error while preparing our own statements means the file has a table of
    // our name with another layout.
    sqlite3_stmt* Prepare(const char* sql, Trouble onSqlError = Trouble::Unusable) {
        sqlite3_stmt* statement = nullptr;
        const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (code != SQLITE_OK) {
            const bool sqlError = (code & 0xff) == SQLITE_ERROR;
            Fail(sqlError ? onSqlError : TroubleOf(code), db_,
                 sqlError && onSqlError == Trouble::Unusable ? "another table layout" : "cannot read");
        }
        return statement;
    }

    void Execute(const char* sql, Trouble onSqlError) {
        const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) Fail((code & 0xff) == SQLITE_ERROR ? onSqlError : TroubleOf(code), db_, sql);
    }

    static int BindKey(sqlite3_stmt* statement, const std::string& key) {
        return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    // Runs one write as its own transaction. A refusal is logged (the key, never the value:
    // values can be tokens) and thrown; SQLite has then rolled the write back.
    void Run(sqlite3_stmt* statement, int bindCode, const std::string& key) {
        const int code = bindCode == SQLITE_OK ? sqlite3_step(statement) : bindCode;
        const std::string message = code == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (code == SQLITE_DONE) return;
        if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Warning("Preference store could not save key '" + key + "' (" + message +
                     "); it keeps its previous value");
        throw PrefsWriteError();
    }

    // A batch that could not start or commit: nothing of it is kept.
    [[noreturn]] void RefuseBatch(const std::string& firstKey) {
        const std::string message = sqlite3_errmsg(db_);
        if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Warning("Preference store could not save key '" + firstKey + "' and the keys written with it (" + message +
                     "); they keep their previous values");
        throw PrefsWriteError();
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsertInt_ = nullptr;
    sqlite3_stmt* upsertText_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
};

SqlitePrefsStore::SqlitePrefsStore(std::unique_ptr<Connection> connection, Values values, Backing backing)
    : connection_(std::move(connection)), values_(std::move(values)), backing_(backing) {}

SqlitePrefsStore::~SqlitePrefsStore() = default;

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const fs::path& file) {
    std::string reason;
    try {
        return OpenFile(file);
    } catch (const OpenFailure& failure) {
        reason = failure.reason;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    Log::Error("Preference store " + file.string() + " cannot be used (" + reason +
               "); preferences are kept in memory for this session only and will not be saved");
    return OpenInMemory();
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::OpenFile(const fs::path& file) {
    // A link out of the data folder, at the store or beside it, is set aside first: SQLite
    // would write the player's values, and its -wal and -shm, through it.
    DataFile::GuardDatabase(file);
    RefuseUnlessRegularFile(file);
    if (file.has_parent_path()) {
        std::string why;
        if (!DataFile::MakePrivateFolder(file.parent_path(), why))
            throw OpenFailure{Trouble::Unavailable, "cannot create its folder: " + why};
    }

    const std::string uri = FileUri(file, "");
    Values values;
    try {
        auto connection = Connection::Open(uri, Access::ReadWrite, values);
        if (connection->ReadOnly()) WarnReadOnly(file, "the file refuses writes");
        return std::unique_ptr<SqlitePrefsStore>(
            new SqlitePrefsStore(std::move(connection), std::move(values), Backing::File));
    } catch (const OpenFailure& failure) {
        if (failure.trouble == Trouble::ReadOnly) return OpenReadOnly(file, failure.reason, true);
        // Opening for writing can fail on a file that reads well (a full disk, a read-only
        // folder); its values are still the player's. In a folder nobody can write, nobody can
        // change the file either, so it may be read as it stands.
        if (failure.trouble == Trouble::Unavailable && Exists(file))
            return OpenReadOnly(file, failure.reason, InReadOnlyFolder(file));
        if (failure.trouble != Trouble::Unusable) throw;
        SetAside(file, failure.reason);
    }

    values.clear();
    auto connection = Connection::Open(uri, Access::ReadWrite, values);
    return std::unique_ptr<SqlitePrefsStore>(
        new SqlitePrefsStore(std::move(connection), std::move(values), Backing::File));
}

// Reads every value of a file that cannot be opened for writing and closes it again: holding
// it open would only hold locks. A file we cannot write is never moved aside, whatever is
// wrong with it.
std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::OpenReadOnly(const fs::path& file, const std::string& why,
                                                                 bool refusesWrites) {
    // Each way needs less of the file system than the one before. The last ignores the log
    // and any other connection, which is safe only when nobody can change the file.
    struct Way {
        const char* query;
        Access access;
    };
    static constexpr std::array<Way, 3> kWays = {{
        {"mode=ro", Access::ReadOnly},
        {"", Access::ReadWithoutShm},
        {"mode=ro&immutable=1", Access::ReadOnlyImmutable},
    }};
    std::string failed;
    for (const Way& way : kWays) {
        if (way.access == Access::ReadOnlyImmutable && !refusesWrites) break;
        Values values;
        try {
            Connection::Open(FileUri(file, way.query), way.access, values);
        } catch (const OpenFailure& failure) {
            failed = failure.reason;
            continue;
        }
        WarnReadOnly(file, why);
        return std::unique_ptr<SqlitePrefsStore>(
            new SqlitePrefsStore(nullptr, std::move(values), Backing::ReadOnlyCopy));
    }
    throw OpenFailure{Trouble::Unavailable, why + "; reading it failed too: " + failed};
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::OpenInMemory() {
    Values values;
    try {
        auto connection = Connection::Open(":memory:", Access::Memory, values);
        return std::unique_ptr<SqlitePrefsStore>(
            new SqlitePrefsStore(std::move(connection), Values{}, Backing::Memory));
    } catch (const OpenFailure& failure) {
        Log::Error("Preference store cannot make even an in-memory database (" + failure.reason +
                   "); values are kept in a plain table in memory");
    }
    return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(nullptr, Values{}, Backing::Memory));
}

int SqlitePrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::string SqlitePrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

// The copy in memory changes only after the commit, so a refused write leaves it as it was.
// The slot is made before the commit because making it can fail (out of memory) while
// filling it cannot.
template <typename Commit>
void SqlitePrefsStore::Remember(const std::string& key, PrefsValue&& value, Commit commit) {
    RefuseIfReadOnly(key);
    const auto [slot, added] = values_.try_emplace(key);
    try {
        if (connection_) commit();
    } catch (...) {
        if (added) values_.erase(slot);
        throw;
    }
    slot->second = std::move(value);
}

void SqlitePrefsStore::SetInt(const std::string& key, int value) {
    Remember(key, PrefsValue(value), [&] { connection_->UpsertInt(key, value); });
}

std::int64_t SqlitePrefsStore::GetInt64(const std::string& key, std::int64_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    return IntegerOf(found->second).value_or(defaultValue);
}

void SqlitePrefsStore::SetInt64(const std::string& key, std::int64_t value) {
    Remember(key, IntegerPrefsValue(value), [&] { connection_->UpsertInt(key, value); });
}

void SqlitePrefsStore::SetString(const std::string& key, std::string value) {
    PrefsValue stored(std::move(value));
    const std::string& text = std::get<std::string>(stored);
    Remember(key, std::move(stored), [&] { connection_->UpsertText(key, text); });
}

// --- Batches ------------------------------------------------------------------------------------

// The new copy is made in full before the transaction and swapped in only after the commit, so
// a refusal anywhere leaves both the file and the copy as they were.
void SqlitePrefsStore::SetBatch(const std::vector<PrefsEntry>& entries) {
    if (entries.empty()) return;
    RefuseIfReadOnly(entries.front().key);
    Values updated = values_;
    for (const PrefsEntry& entry : entries) updated.insert_or_assign(entry.key, entry.value);
    if (connection_) {
        connection_->InTransaction(entries.front().key, [&] {
            for (const PrefsEntry& entry : entries) {
                if (const std::optional<std::int64_t> number = IntegerOf(entry.value)) {
                    connection_->UpsertInt(entry.key, *number);
                } else {
                    connection_->UpsertText(entry.key, std::get<std::string>(entry.value));
                }
            }
        });
    }
    values_.swap(updated);
}

// --- End of batches ------------------------------------------------------------------------------

bool SqlitePrefsStore::HasKey(const std::string& key) const { return values_.contains(key); }

void SqlitePrefsStore::DeleteKey(const std::string& key) {
    RefuseIfReadOnly(key);
    if (connection_) connection_->Delete(key);
    if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

std::vector<PrefsEntry> SqlitePrefsStore::AllEntries() const {
    std::vector<PrefsEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

bool SqlitePrefsStore::InMemory() const { return backing_ == Backing::Memory; }

void SqlitePrefsStore::RefuseIfReadOnly(const std::string& key) const {
    if (backing_ != Backing::ReadOnlyCopy) return;
    // Only the key goes into the log: values can be tokens. Once per key: a counter written at
    // every point of a run would fill the log.
    if (!refusedKeys_.insert(key).second) throw PrefsWriteError();
    Log::Warning("Preference store could not save key '" + key +
                 "' (the file is read-only this session); it keeps its previous value");
    throw PrefsWriteError();
}

}  // namespace platform
