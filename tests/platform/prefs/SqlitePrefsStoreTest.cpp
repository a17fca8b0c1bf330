// The file-backed store: values across sessions, damaged files, and running on when no file
// can be used at all.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using prefs_test::ScratchFolder;
using prefs_test::WithSuffix;

// Level and text must match in the same entry; the text may stand anywhere in it.
bool LoggedAtLevel(const LogCapture& capture, LogLevel level, std::string_view text) {
    for (const LogEntry& entry : capture.Entries()) {
        if (entry.level == level && entry.text.find(text) != std::string::npos) return true;
    }
    return false;
}

// Opening creates the file if it is missing, so this also builds stores from nothing. A failed
// ASSERT leaves only this function, and the caller runs on unless it checks HasFatalFailure.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(SqlitePrefsStoreTest, ValuesSurviveClosingAndReopening) {
    ScratchFolder folder;
    // AllEntries is compared with this list as a whole, so the order counts: keep new entries
    // sorted by key. The text with a NUL needs its length of 3 given, or it would end after the
    // first letter.
    const std::vector<PrefsEntry> kept = {
        {"coins", 0},
        {"int.largest", INT_MAX},
        {"int.minus-one", -1},
        {"int.smallest", INT_MIN},
        {"text.empty", std::string()},
        {"text.large", std::string(100000, 'x')},
        {"text.quote", std::string("'; DROP TABLE prefs; --")},
        {"text.unicode", std::string("Ünïcødé ✓ 日本")},
        {"text.with-nul", std::string("a\0b", 3)},
        {"with space and 'quote'", 7},
    };
    {
        // The block ends this session, so the values below are read by a store opened anew.
        auto store = SqlitePrefsStore::Open(folder.StoreFile());
        store->SetInt("dropped", 1);
        for (const PrefsEntry& entry : kept) {
            // Each key first holds the other kind, which its final value must replace.
            if (const int* number = std::get_if<int>(&entry.value)) {
                store->SetString(entry.key, "replaced");
                store->SetInt(entry.key, *number);
            } else {
                store->SetInt(entry.key, 1);
                store->SetString(entry.key, std::get<std::string>(entry.value));
            }
        }
        store->DeleteKey("dropped");
    }

    LogCapture capture;
    auto reopened = SqlitePrefsStore::Open(folder.StoreFile());
    EXPECT_FALSE(reopened->InMemory());
    EXPECT_EQ(reopened->AllEntries(), kept);
    // Asking for the other kind gives the caller's default and converts nothing: the number 0 does
    // not come back as "0", nor the empty text as 0.
    EXPECT_EQ(reopened->GetString("coins", "none"), "none");
    EXPECT_EQ(reopened->GetInt("text.empty", -1), -1);
    EXPECT_TRUE(capture.Entries().empty()) << "a healthy store opens without a word";
}

TEST(SqlitePrefsStoreTest, MakesMissingParentFolders) {
    ScratchFolder folder;
    const fs::path file = folder.Path() / "deep" / "er" / "prefs.sqlite3";
    // The temporary store is gone at the end of the statement, so the next line reads what reached
    // the disk.
    SqlitePrefsStore::Open(file)->SetInt("coins", 3);
    EXPECT_EQ(SqlitePrefsStore::Open(file)->GetInt("coins"), 3);
}

// Damaged stores of the kinds found in the wild. Each leaves the bytes it wrote so that the
// test can check the set-aside copy is exactly what the player had.
struct DamagedStore {
    const char* name;
    // A std::function and not a plain pointer, because TableMadeBy returns a lambda that carries
    // its SQL.
    std::function<void(const fs::path& file)> damage;
    std::vector<std::string> companions;  // files beside it that must move with it
};

// GoogleTest finds this by argument type and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const DamagedStore& value, std::ostream* out) { *out << value.name; }

// The seeds are fixed, so each run damages the store with the same bytes, and they differ so that
// the three files cannot be mistaken for one another.
void FillWithRandomBytes(const fs::path& file) {
    prefs_test::WriteBytes(file, prefs_test::RandomBytes(64 * 1024, 1));
    prefs_test::WriteBytes(WithSuffix(file, "-wal"), prefs_test::RandomBytes(16 * 1024, 2));
    prefs_test::WriteBytes(WithSuffix(file, "-shm"), prefs_test::RandomBytes(32 * 1024, 3));
}

// A real store with many pages, then a session that dies with its write-ahead log unmerged,
// then garbage over every page after the first (the header stays valid).
void OverwritePagesOfRealStore(const fs::path& file) {
    {
        auto store = SqlitePrefsStore::Open(file);
        // 500 texts of 40 characters are 20000 bytes before keys and overhead, more than the four
        // pages of 4096 (16384 bytes) required below.
        for (int i = 0; i < 500; ++i) store->SetString("level." + std::to_string(i), std::string(40, 'a' + i % 26));
    }
    // The first store is closed before the fork, because an SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    if (child == 0) {
        auto store = SqlitePrefsStore::Open(file);
        store->SetInt("coins", 77);
        _exit(0);  // no close: the -wal and -shm files stay behind
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // The child must have ended before the file is read, or its writes could still be under way.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(WithSuffix(file, "-wal")));

    std::string bytes = prefs_test::ReadBytes(file);
    // Also keeps the subtraction below from wrapping around, as it would for a file shorter than
    // one page.
    ASSERT_GT(bytes.size(), 4 * 4096u);
    // The garbage fills exactly the space after the first 4096 bytes, so the file keeps its size:
    // a file of 32768 bytes gets 28672.
    const std::string garbage = prefs_test::RandomBytes(bytes.size() - 4096, 4);
    bytes.replace(4096, garbage.size(), garbage);
    prefs_test::WriteBytes(file, bytes);
}

// Garbage over a page on the free list: every value still reads back, and only the
// integrity check at open notices. Writing on would hand out the broken page.
void DamageTheFreeList(const fs::path& file) {
    {
        auto store = SqlitePrefsStore::Open(file);
        // Counting from 1000 gives every key four digits, so text order is also number order and
        // the deletes empty neighbouring pages.
        for (int i = 0; i < 500; ++i) store->SetString("level." + std::to_string(1000 + i), std::string(40, 'a'));
        for (int i = 100; i < 500; ++i) store->DeleteKey("level." + std::to_string(1000 + i));
    }
    std::string bytes = prefs_test::ReadBytes(file);
    const auto byteAt = [&](std::size_t offset) {
        // Goes through unsigned char because plain char may be signed: 0xF0 would widen to
        // 0xFFFFFFF0 and spoil the numbers put together below.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset]));
    };
    // SQLite keeps its header numbers with the high byte first. Bytes of 16 and 0 here make 16 *
    // 256 = 4096.
    const std::uint32_t pageSize = byteAt(16) << 8 | byteAt(17);
    // The header field for the first page of the free list; it is 0 when the list is empty, which
    // the next check rules out.
    const std::uint32_t firstFreePage = byteAt(32) << 24 | byteAt(33) << 16 | byteAt(34) << 8 | byteAt(35);
    ASSERT_NE(firstFreePage, 0u) << "the deletes left no free page";
    // Pages are numbered from 1, so page 7 of 4096 bytes starts at offset 6 * 4096 = 24576.
    // Without the - 1 the damage would hit the page after it, which may hold values.
    bytes.replace((firstFreePage - 1) * pageSize, pageSize, prefs_test::RandomBytes(pageSize, 5));
    prefs_test::WriteBytes(file, bytes);
}

// The file is sound SQLite and even has a 'coins' key; what is wrong is that the table lacks the
// game's value columns.
void CreateTableOfAnotherLayout(const fs::path& file) {
    RunSql(file,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY, colour BLOB); INSERT INTO prefs VALUES ('coins', x'00ff');");
}

// A store whose prefs table differs from the game's in one way, holding a best score.
std::function<void(const fs::path&)> TableMadeBy(std::string sql) {
    // The lambda owns the text, because it runs long after the parameter and the strings joined
    // for it are gone.
    return [sql = std::move(sql)](const fs::path& file) { RunSql(file, sql.c_str()); };
}

// The layout the store takes as its own. The index and trigger cases add one statement to it, so
// that addition is their sole difference. The row fills int_value and leaves text_value NULL.
constexpr const char* kGamesTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
    "INSERT INTO prefs VALUES ('HIGHSCORE', 5000, NULL);";

class DamagedStoreTest : public ::testing::TestWithParam<DamagedStore> {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    // A fixed clock makes the set-aside name predictable. SetUp runs after the fixture is
    // constructed, so runtime_ already exists.
    void SetUp() override { DeviceClock::SetFixed(1797987723); }  // 2026-12-23 01:02:03 UTC
};

TEST_P(DamagedStoreTest, IsSetAsideWithItsCompanionsAndReplacedByAWorkingStore) {
    ScratchFolder folder;
    const fs::path file = folder.StoreFile();
    GetParam().damage(file);
    // A failed ASSERT in the damage function ends only that function. Without this check the test
    // would go on with a store that was not damaged as intended.
    if (HasFatalFailure()) return;
    const std::string damagedBytes = prefs_test::ReadBytes(file);
    // Read before Open, which moves the files away. A case without a -wal file yields an empty
    // string here, and the comparison of the logs is then skipped.
    const std::string damagedLog = prefs_test::ReadBytes(WithSuffix(file, "-wal"));

    const fs::path aside = folder.Path() / "prefs.sqlite3.corrupt-20261223T010203Z";
    {
        LogCapture capture;
        auto store = SqlitePrefsStore::Open(file);
        EXPECT_TRUE(
            LoggedAtLevel(capture, LogLevel::Warning, "moved it aside as prefs.sqlite3.corrupt-20261223T010203Z"));
        EXPECT_EQ(capture.Entries().size(), 1u) << "one warning says it all";
        EXPECT_FALSE(store->InMemory());
        EXPECT_TRUE(store->AllEntries().empty());
        // Shows that the replacement takes writes; the 5 is read back in a later session at the
        // end of the test.
        store->SetInt("coins", 5);
    }

    ASSERT_TRUE(fs::exists(aside));
    // Compared inside EXPECT_TRUE so that a failure does not print many kilobytes of binary data.
    EXPECT_TRUE(prefs_test::ReadBytes(aside) == damagedBytes) << "the set-aside file must be what the player had";
    for (const std::string& suffix : GetParam().companions) {
        // Presence is enough at this point; of the companions, only the log has its bytes
        // compared.
        EXPECT_TRUE(fs::exists(WithSuffix(aside, suffix))) << suffix;
    }
    if (!damagedLog.empty()) {
        EXPECT_TRUE(prefs_test::ReadBytes(WithSuffix(aside, "-wal")) == damagedLog)
            << "the log must be moved untouched";
    }

    LogCapture reopening;
    EXPECT_EQ(SqlitePrefsStore::Open(file)->GetInt("coins"), 5);
    EXPECT_TRUE(reopening.Entries().empty()) << "the fresh store must be healthy";
}

// The first three cases break the file's own structure. The others are sound databases whose
// table, index or trigger does not suit the game: with the unique index, for example, two keys
// could not both hold 5. The name of each case becomes part of the test name, so it must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoreTest,
    ::testing::Values(
        DamagedStore{"RandomBytes", FillWithRandomBytes, {"-wal", "-shm"}},
        DamagedStore{"GarbageOverPages", OverwritePagesOfRealStore, {"-wal", "-shm"}},
        DamagedStore{"DamagedFreeList", DamageTheFreeList, {}},
        DamagedStore{"TableOfAnotherLayout", CreateTableOfAnotherLayout, {}},
        DamagedStore{
            "ValueColumnsSwapped",
            TableMadeBy(
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, text_value TEXT, int_value INTEGER) WITHOUT ROWID;"
                "INSERT INTO prefs VALUES ('HIGHSCORE', NULL, 5000);"),
            {}},
        DamagedStore{
            "ExtraNotNullColumn",
            TableMadeBy("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
                        " owner TEXT NOT NULL) WITHOUT ROWID;"
                        "INSERT INTO prefs VALUES ('HIGHSCORE', 5000, NULL, 'ada');"),
            {}},
        DamagedStore{
            "IntegerColumnOfTextType",
            TableMadeBy(
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value TEXT, text_value TEXT) WITHOUT ROWID;"
                "INSERT INTO prefs VALUES ('HIGHSCORE', 5000, NULL);"),
            {}},
        DamagedStore{
            "CheckOnAValue",
            TableMadeBy("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER CHECK (int_value < 100),"
                        " text_value TEXT) WITHOUT ROWID;"),
            {}},
        DamagedStore{"UniqueIndexOnTheValues",
                     TableMadeBy(std::string(kGamesTable) + "CREATE UNIQUE INDEX one_each ON prefs (int_value);"),
                     {}},
        DamagedStore{
            "TriggerThatRefusesWrites",
            TableMadeBy(std::string(kGamesTable) +
                        "CREATE TRIGGER no_writes BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"),
            {}}),
    [](const ::testing::TestParamInfo<DamagedStore>& info) { return std::string(info.param.name); });

// The counterpart to the layout cases above: lower case and different spacing with the same
// columns, types and constraints. A comparison of the raw SQL text would wrongly set this store
// aside.
TEST(SqlitePrefsStoreTest, TableOfTheGamesShapeWrittenAnotherWayIsKept) {
    ScratchFolder folder;
    const fs::path file = folder.StoreFile();
    RunSql(file,
           "create table prefs(key text primary key not null,int_value integer,text_value text)without rowid;"
           "insert into prefs values ('HIGHSCORE', 5000, null);");
    LogCapture capture;
    EXPECT_EQ(SqlitePrefsStore::Open(file)->GetInt("HIGHSCORE"), 5000);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(SqlitePrefsStoreTest, SecondDamagedStoreInTheSameSecondGetsItsOwnName) {
    platform::Runtime runtime;
    // Both opens happen at the same clock reading, so both damaged files would get the same name
    // if it came from the time alone.
    DeviceClock::SetFixed(1797987723);
    ScratchFolder folder;
    const fs::path file = folder.StoreFile();
    LogCapture capture;
    prefs_test::WriteBytes(file, prefs_test::RandomBytes(8192, 10));
    // The returned store is dropped at once, so it is closed before its fresh file is overwritten
    // with the second damage.
    SqlitePrefsStore::Open(file);
    prefs_test::WriteBytes(file, prefs_test::RandomBytes(8192, 11));
    SqlitePrefsStore::Open(file);

    EXPECT_TRUE(prefs_test::ReadBytes(folder.Path() / "prefs.sqlite3.corrupt-20261223T010203Z") ==
                prefs_test::RandomBytes(8192, 10));
    // The first copy keeps the plain name and the second gets "-2". The expected bytes are made
    // again from the same seed, which also proves that the two were not swapped.
    EXPECT_TRUE(prefs_test::ReadBytes(folder.Path() / "prefs.sqlite3.corrupt-20261223T010203Z-2") ==
                prefs_test::RandomBytes(8192, 11));
}

// Paths where no store file can ever be made, or where something other than a file stands:
// the game must still run, on memory, and leave what it found alone.
struct Obstacle {
    const char* name;
    // Gets the empty scratch folder and puts the obstacle there before the store is opened.
    fs::path (*place)(const fs::path& folder);  // returns the store path to open
    const char* reason;                         // what the log line says
};

void PrintTo(const Obstacle& value, std::ostream* out) { *out << value.name; }

// A regular file stands where a parent folder is needed, so no folder can be made below it.
fs::path FolderInsideARegularFile(const fs::path& folder) {
    prefs_test::WriteBytes(folder / "blocker", "not a folder");
    return folder / "blocker" / "data" / "prefs.sqlite3";
}

fs::path FolderWhereTheFileShouldBe(const fs::path& folder) {
    // The folder inside makes a removal or a move of the obstacle visible in Listing.
    fs::create_directories(folder / "prefs.sqlite3" / "keep");
    return folder / "prefs.sqlite3";
}

fs::path FifoWhereTheFileShouldBe(const fs::path& folder) {
    const fs::path file = folder / "prefs.sqlite3";
    mkfifo(file.c_str(), 0644);
    return file;
}

// The name itself is a link with an existing target, so the FIFO shows only when the link is
// followed.
fs::path LinkToAFifo(const fs::path& folder) {
    mkfifo((folder / "pipe").c_str(), 0644);
    fs::create_symlink(folder / "pipe", folder / "prefs.sqlite3");
    return folder / "prefs.sqlite3";
}

// Sorted because directory iteration has no fixed order. It records paths and not contents, so it
// notices files added, removed or renamed.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

class UnusablePathTest : public ::testing::TestWithParam<Obstacle> {};

TEST_P(UnusablePathTest, FallsBackToMemoryAndSaysSo) {
    ScratchFolder folder;
    const fs::path file = GetParam().place(folder.Path());
    // Taken after the obstacle is placed and before Open, so a difference later can come only from
    // the store.
    const std::vector<std::string> before = Listing(folder.Path());
    LogCapture capture;

    auto store = SqlitePrefsStore::Open(file);
    EXPECT_TRUE(store->InMemory());
    EXPECT_TRUE(LoggedAtLevel(capture, LogLevel::Error, "kept in memory for this session only"));
    // The general message alone is not enough: the player's log must also give the cause, and at
    // Error level.
    EXPECT_TRUE(LoggedAtLevel(capture, LogLevel::Error, GetParam().reason));
    // Both kinds of value must work in memory, not merely be accepted.
    store->SetInt("coins", 12);
    store->SetString("name", "Ada");
    EXPECT_EQ(store->GetInt("coins"), 12);
    EXPECT_EQ(store->GetString("name"), "Ada");

    // The store is still open here, so a file it keeps beside the path while running would show as
    // well.
    EXPECT_EQ(Listing(folder.Path()), before) << "whatever stood in the way must be left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, UnusablePathTest,
    ::testing::Values(Obstacle{"FolderInsideARegularFile", FolderInsideARegularFile, "cannot create its folder"},
                      Obstacle{"FolderWhereTheFileShouldBe", FolderWhereTheFileShouldBe, "it is a folder"},
                      Obstacle{"FifoWhereTheFileShouldBe", FifoWhereTheFileShouldBe, "not a regular file"},
                      Obstacle{"LinkToAFifo", LinkToAFifo, "not a regular file"}),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
