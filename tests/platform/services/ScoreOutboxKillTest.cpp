/*
 * Checks that a process ended at any write during game over leaves the local score, the outbox row
 * and the run count consistent. A SQLite VFS wraps the default one and counts the operations that
 * change the disk, ending the process just before a chosen one. For n = 1, 2, 3 and so on, the
 * test prepares fresh files, forks a child that performs the writes and dies at the nth, then
 * reopens the files in the parent and compares them. The loop ends with the first child that gets
 * through all its writes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/services/BoardOutbox.h"
#include "platform/services/ScoreTable.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file-system layer over SQLite's own that ends the process, as a kill would, just before its
// nth write, flush, truncation or deletion (each one a point where a power cut can fall).
namespace killing {

// Operations left before the process ends. The huge starting value lets the databases open
// undisturbed; KilledAt sets the real count afterwards.
int remaining = INT_MAX;
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;
sqlite3_io_methods methods;

// What SQLite holds for an open file. base must stay the first member, because SQLite's
// sqlite3_file pointer is cast straight to File.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

// With remaining at 1, the very next counted operation ends the process before reaching the disk.
// _exit runs no destructors or exit handlers, so no connection gets to close or roll back; status
// 7 tells the parent that this was the planned kill.
void Tick() {
    if (--remaining == 0) _exit(7);
}
sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->inner; }

int Close(sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Tick();
    return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Tick();
    return Inner(f)->pMethods->xTruncate(Inner(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    Tick();
    return Inner(f)->pMethods->xSync(Inner(f), flags);
}
int Size(sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); }
int Lock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); }
int Unlock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xUnlock(Inner(f), level); }
int Reserved(sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); }
int Control(sqlite3_file* f, int op, void* arg) { return Inner(f)->pMethods->xFileControl(Inner(f), op, arg); }
int Sector(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int Device(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int ShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** out) {
    return Inner(f)->pMethods->xShmMap(Inner(f), i, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Inner(f)->pMethods->xShmUnmap(Inner(f), remove); }

// SQLite allocates szOsFile bytes per file: the wrapper comes first and the real VFS's own file
// object directly behind it, at wrapper + 1.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* wrapper = reinterpret_cast<File*>(file);
    wrapper->inner = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->base.pMethods = nullptr;
    const int code = real->xOpen(real, name, wrapper->inner, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the wrapper takes
    // its table exactly when the inner file has one.
    if (wrapper->inner->pMethods != nullptr) wrapper->base.pMethods = &methods;
    return code;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Tick();
    return real->xDelete(real, name, syncDir);
}

// Call once per process. The default VFS has to be looked up before this layer is registered as
// the default, or the layer would find itself and call itself without end.
void Install() {
    real = sqlite3_vfs_find(nullptr);
    // Copying the real VFS keeps its other functions, so only opening and deleting need replacing
    // here.
    layer = *real;
    layer.zName = "killing";
    layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    layer.xOpen = &Open;
    layer.xDelete = &Delete;
    methods = {
        2,        &Close,  &Read,   &Write,  &Truncate, &Sync,       &Size,     &Lock,   &Unlock, &Reserved,
        &Control, &Sector, &Device, &ShmMap, &ShmLock,  &ShmBarrier, &ShmUnmap, nullptr, nullptr};  // no memory-mapped reads
    sqlite3_vfs_register(&layer, 1);
}

}  // namespace killing

struct Files {
    fs::path leaderboard, outbox, prefs;
};

// Runs the game-over writes in a child killed at its nth write; false when it finished first.
bool KilledAt(const Files& files, int n) {
    const pid_t child = fork();
    if (child == 0) {
        Log::SetEcho(false);
        // Installed after the fork, so the parent's own reads and checks keep using the ordinary
        // VFS.
        killing::Install();
        auto table = ScoreTable::Open(files.leaderboard);
        BoardOutbox outbox(files.outbox);
        auto prefs = SqlitePrefsStore::Open(files.prefs);
        killing::remaining = n;  // opening is not part of game over
        table->AddWithOutbox(4200, 1'800'000'000, "Ann", outbox, 95.0);
        // Comes after the score is stored; a kill between the two leaves a score without a counted
        // run, never the reverse.
        prefs->SetInt("FINISHEDRUNS", prefs->GetInt("FINISHEDRUNS", 0) + 1);
        // Leaves without destructors, so closing the databases adds no counted writes.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the child died otherwise at write " << n;
    return WIFEXITED(status) && WEXITSTATUS(status) == 7;
}

// Killed at every write of game over, the score is on the local board exactly when it is in the
// outbox (once), and the run is counted only after the score is stored.
TEST(ScoreOutboxKillTest, EveryKillLeavesTheLocalAndOnlineRowsTogether) {
    LogCapture quiet;
    int killPoints = 0;
    for (int n = 1;; ++n) {
        prefs_test::ScratchFolder folder;
        const Files files{ScoreTable::InDirectory(folder.Path()), BoardOutbox::InDirectory(folder.Path()),
                          folder.StoreFile()};
        {
            // The files exist before game over, as after any start of the game.
            ScoreTable::Open(files.leaderboard);
            // All three are closed again by the end of this block, since SQLite connections must
            // not be carried across a fork.
            BoardOutbox made(files.outbox);
            SqlitePrefsStore::Open(files.prefs);
        }
        const bool killed = KilledAt(files, n);
        // Opening the file again lets SQLite recover from whatever the killed child left behind.
        const std::int64_t local = ScoreTable::Open(files.leaderboard)->Count();
        BoardOutbox outbox(files.outbox);
        const std::size_t online = outbox.Count();
        const int finished = SqlitePrefsStore::Open(files.prefs)->GetInt("FINISHEDRUNS", 0);
        SCOPED_TRACE("killed at write " + std::to_string(n));
        EXPECT_LE(local, 1);
        EXPECT_EQ(static_cast<std::size_t>(local), online) << "the local and the online row go together";
        if (online == 1) {
            EXPECT_EQ(outbox.Oldest()->score, 4200);
        }
        EXPECT_LE(finished, local) << "a run is counted only once its score is stored";
        // n is now beyond the last write, so everything must be there: one score and one run.
        if (!killed) {
            EXPECT_EQ(local, 1);
            EXPECT_EQ(finished, 1);
            break;
        }
        ++killPoints;
        ASSERT_LT(n, 500) << "game over never finished";
    }
    // If the layer weren't in use, the first child would finish and the loop would pass having
    // tested nothing.
    EXPECT_GT(killPoints, 5) << "the kills reached too few writes to show anything";
}

}  // namespace
}  // namespace platform
