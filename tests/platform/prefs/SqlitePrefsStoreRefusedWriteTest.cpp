// Writes the file system or SQLite refuses: each must throw PrefsWriteError with the one
// message the game shows, log the key (never the value), and leave the store as it was both
// in memory and on disk. A store that cannot even be opened for writing must still serve the
// values it holds. Each case runs in a child process because it changes who the process
// is, what it may write, or what locks it holds.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsWriteError.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

const std::vector<PrefsEntry>& StoredBefore() {
    static const std::vector<PrefsEntry> entries = {{"coins", 100}, {"token", std::string("old-token")}};
    return entries;
}

// Runs body in a forked child and returns what it reported; an empty report means every
// check passed. The child never returns into the test runner.
std::string RunInChild(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(pipeEnds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& error) {
            report = std::string("unexpected exception: ") + error.what();
        }
        const ssize_t ignored = write(pipeEnds[1], report.data(), report.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "child ended abnormally, status " + std::to_string(status);
    return report;
}

// Root writes through any permission bits, so the permission cases give up root in the child.
std::string BecomeUnprivileged() {
    if (geteuid() != 0) return "";
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        return "skip: cannot give up root here";
    return "";
}

struct Refusal {
    const char* name;
    // In the parent, after the store was written: what the file system will refuse.
    void (*restrict)(const fs::path& folder, const fs::path& file);
    // In the child, just before the store is opened, and once it is open.
    void (*beforeOpen)(const fs::path& file);
    void (*afterOpen)(const fs::path& file);
    bool giveUpRoot;
};

void PrintTo(const Refusal& value, std::ostream* out) { *out << value.name; }

void ReadOnlyFile(const fs::path&, const fs::path& file) { chmod(file.c_str(), 0444); }

void ReadOnlyFileAndFolder(const fs::path& folder, const fs::path& file) {
    chmod(file.c_str(), 0444);
    chmod(folder.c_str(), 0555);
}

void NoRestriction(const fs::path&, const fs::path&) {}
void Nothing(const fs::path&) {}

void RunSql(const fs::path& file, const char* sql, bool leaveInTheLog = false) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    if (leaveInTheLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A store in the rollback-journal mode SQLite starts files in: opening it for writing has to
// write a journal before it can switch to a write-ahead log.
void RollbackJournalStore(const fs::path&, const fs::path& file) { RunSql(file, "PRAGMA journal_mode=DELETE"); }

// The values stored last are only in the -wal file (a session that ended without merging it)
// and there is no -shm file; the main file holds an older coin count.
void ValuesOnlyInTheLog(const fs::path&, const fs::path& file) {
    RunSql(file, "UPDATE prefs SET int_value = 1 WHERE key = 'coins'");
    RunSql(file, "UPDATE prefs SET int_value = 100 WHERE key = 'coins'", true);
    fs::remove(prefs_test::WithSuffix(file, "-shm"));
}

// Files may not grow any more: the same refusal a full disk gives.
void FileSizeLimit(const fs::path&) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Another program (a second copy of the game, a backup tool) holds the write lock. The
// connection stays open until the child exits.
void WriteLockHeldElsewhere(const fs::path& file) {
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

std::string TryRefusedWrites(PrefsStore& store) {
    std::string problems;
    auto expectRefused = [&](const std::string& what, const std::function<void()>& write) {
        try {
            write();
            problems += what + " was accepted; ";
        } catch (const PrefsWriteError& error) {
            if (std::string(error.what()) != "Could not store preference value")
                problems += what + " said: " + error.what() + "; ";
        } catch (const std::exception& error) {
            problems += what + " threw something else: " + error.what() + "; ";
        }
    };
    expectRefused("SetInt", [&] { store.SetInt("coins", 250); });
    expectRefused("SetInt of a new key", [&] { store.SetInt("gems", 5); });
    expectRefused("SetString", [&] { store.SetString("token", "new-secret-token"); });
    expectRefused("DeleteKey", [&] { store.DeleteKey("coins"); });
    expectRefused("SetBatch", [&] {
        store.SetBatch({{"coins", 250}, {"gems", 5}, {"token", std::string("new-secret-token")}});
    });
    return problems;
}

class RefusedWriteTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedWriteTest, ThrowsAndLeavesTheStoreAsItWas) {
    const Refusal& refusal = GetParam();
    prefs_test::ScratchFolder folder;
    const fs::path file = folder.StoreFile();
    {
        auto store = SqlitePrefsStore::Open(file);
        store->SetInt("coins", 100);
        store->SetString("token", "old-token");
    }
    refusal.restrict(folder.Path(), file);
    if (refusal.giveUpRoot && geteuid() == 0) {
        ASSERT_EQ(chown(folder.Path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    }

    const std::string report = RunInChild([&]() -> std::string {
        if (refusal.giveUpRoot) {
            if (std::string failure = BecomeUnprivileged(); !failure.empty()) return failure;
            if (access(file.c_str(), R_OK) != 0) return "skip: the scratch folder is out of reach without root";
        }
        LogCapture capture;
        refusal.beforeOpen(file);
        auto store = SqlitePrefsStore::Open(file);
        if (store->InMemory()) return "the store fell back to memory";
        if (store->AllEntries() != StoredBefore()) return "the stored values could not be read";
        refusal.afterOpen(file);

        std::string problems = TryRefusedWrites(*store);
        if (store->AllEntries() != StoredBefore()) problems += "values changed in memory; ";
        if (store->HasKey("gems")) problems += "the refused new key is visible; ";
        if (!capture.Contains("could not save key 'coins'")) problems += "no log line names the refused key; ";
        if (capture.Contains("new-secret-token")) problems += "a refused value reached the log; ";
        return problems;
    });
    if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");

    chmod(folder.Path().c_str(), 0755);
    chmod(file.c_str(), 0644);
    EXPECT_EQ(SqlitePrefsStore::Open(file)->AllEntries(), StoredBefore()) << "the file must hold what it held";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedWriteTest,
    ::testing::Values(
        Refusal{"ReadOnlyFile", ReadOnlyFile, Nothing, Nothing, true},
        Refusal{"ReadOnlyFileInReadOnlyFolder", ReadOnlyFileAndFolder, Nothing, Nothing, true},
        Refusal{"DiskFull", NoRestriction, Nothing, FileSizeLimit, false},
        Refusal{"DiskFullAtOpen", NoRestriction, FileSizeLimit, Nothing, false},
        Refusal{"DiskFullAtOpenOfARollbackJournalStore", RollbackJournalStore, FileSizeLimit, Nothing, false},
        Refusal{"DiskFullAtOpenWithValuesOnlyInTheLog", ValuesOnlyInTheLog, FileSizeLimit, Nothing, false},
        Refusal{"WriteLockHeldElsewhere", NoRestriction, Nothing, WriteLockHeldElsewhere, false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A batch whose last entry cannot be stored (it would grow the files past what the file
// system allows, as on a nearly full disk) stores none of the entries before it either,
// although each of them alone fits.
TEST(RefusedBatchTest, ARefusedKeyInABatchChangesNothing) {
    prefs_test::ScratchFolder folder;
    const fs::path file = folder.StoreFile();
    SqlitePrefsStore::Open(file)->SetInt("coins", 100);

    const std::string report = RunInChild([&]() -> std::string {
        LogCapture capture;
        auto store = SqlitePrefsStore::Open(file);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string huge(1024 * 1024, 'x');
        std::string problems;
        try {
            store->SetBatch({{"coins", 40}, {"skins", std::string("Red,")}, {"backup", huge}});
            problems += "the batch was accepted; ";
        } catch (const PrefsWriteError&) {}
        if (store->AllEntries() != std::vector<PrefsEntry>{{"coins", 100}}) problems += "values changed in memory; ";
        if (!capture.Contains("could not save key")) problems += "no log line tells of the refusal; ";
        try {
            store->SetBatch({{"coins", 40}, {"skins", std::string("Red,")}});
        } catch (const PrefsWriteError&) {
            problems += "a batch that fits was refused too; ";
        }
        return problems;
    });
    EXPECT_EQ(report, "");
    // The child stored the small batch after the refused one; the refused one left no trace.
    const std::vector<PrefsEntry> expected = {{"coins", 40}, {"skins", std::string("Red,")}};
    EXPECT_EQ(SqlitePrefsStore::Open(file)->AllEntries(), expected);
}

}  // namespace
}  // namespace platform
