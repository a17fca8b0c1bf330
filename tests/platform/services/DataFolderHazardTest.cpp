/*
 * Runs each of the game's data files through bad conditions on disk: a link leading out of the
 * folder, a FIFO, a read-only mount, a full disk and, for databases, a lock held elsewhere. A
 * table gives every kind of file a way to be made, used and checked, and the parameterised tests
 * apply those callbacks without knowing the format. A test makes a file (the FIFO test plants a
 * pipe instead), brings on the hazard, uses the file, then looks at what is left. The tests that
 * mount or might hang do their work in a child, whose returned text is empty on success.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/PrefsWriteError.h"
#include "platform/prefs/PrivateMount.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/render/Png.h"
#include "platform/services/BoardCredentials.h"
#include "platform/services/BoardOutbox.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using prefs_test::ReadBytes;
using prefs_test::ScratchFolder;

// Fills a square RGB image with one byte value, three bytes per pixel: side 32 gives 3072 bytes
// and side 64 gives 12288. The differing sides let the PNG entry tell its pictures apart.
RgbImage Picture(int side) {
    RgbImage image;
    image.width = image.height = side;
    image.bytes.assign(static_cast<std::size_t>(side * side * 3), 0x5a);
    return image;
}

/// One of the game's data files: how a good one is made, how the game uses it (reads it and
/// writes it back, as a start and a save do), and whether what it held survived.
struct DataFileKind {
    // Also becomes the test's name through TestName, so two kinds must still differ once their
    // punctuation is replaced by underscores.
    const char* name;  // the file's name in the data folder
    bool database;     // SQLite: other programs may lock it
    std::function<void(const fs::path&)> make;
    // Has to return normally even when the write can't be done, since the tests go on to check the
    // file afterwards.
    std::function<void(const fs::path&)> use;
    std::function<bool(const fs::path&)> intact;  // the made value, or the used one, is there
};

// The table is built on the first call and lives until the program ends. In each entry, make and
// use write different values, and intact accepts the state before or after use, because a hazard
// may stop the second write.
const std::vector<DataFileKind>& Kinds() {
    static const std::vector<DataFileKind> kinds = {
        {"settings.json", false,
         [](const fs::path& file) {
             SettingsFile settings(file);
             settings.Set("a", 1);
             settings.Save();
         },
         [](const fs::path& file) {
             // Changes the value from 1 to 2. The check reads it with default 0 and range 1 to 2,
             // so either value passes and 0 means that the setting is gone.
             SettingsFile settings = SettingsFile::Load(file);
             settings.Set("a", 2);
             settings.Save();
         },
         [](const fs::path& file) { return SettingsFile::Load(file).Integer("a", 0, 1, 2) != 0; }},
        {"prefs.sqlite3", true, [](const fs::path& file) { SqlitePrefsStore::Open(file)->SetInt("x", 1); },
         [](const fs::path& file) {
             auto store = SqlitePrefsStore::Open(file);
             // A store that can't be written reports it by throwing. Catching that here lets the
             // test carry on to the check of the old value.
             try {
                 store->SetInt("x", store->GetInt("x") + 1);
             } catch (const PrefsWriteError&) {}
         },
         [](const fs::path& file) { return SqlitePrefsStore::Open(file)->GetInt("x") >= 1; }},
        {"leaderboard.sqlite3", true,
         [](const fs::path& file) { ScoreTable::Open(file)->Add(10, 1'800'000'000, "Ann"); },
         [](const fs::path& file) { ScoreTable::Open(file)->Add(20, 1'800'000'001, "Bo"); },
         [](const fs::path& file) {
             // Best lists the highest score first, so after use added 20 the made score of 10 is
             // last. A table that had been started afresh would be empty or end in 20.
             const auto best = ScoreTable::Open(file)->Best(5);
             return !best.empty() && best.back().score == 10;
         }},
        {"board-outbox.sqlite3", true, [](const fs::path& file) { BoardOutbox(file).Add(10, 60); },
         [](const fs::path& file) {
             BoardOutbox outbox(file);
             outbox.Add(20, 60);
             outbox.Count();
         },
         [](const fs::path& file) {
             BoardOutbox outbox(file);
             // The made score went in first, so it stays the oldest after use adds 20. An outbox
             // that lost it would give 20 or nothing.
             const auto oldest = outbox.Oldest();
             return oldest && oldest->score == 10;
         }},
        {"board-player.json", false,
         [](const fs::path& file) {
             BoardCredentials{"http://127.0.0.1:1", "good", "token1"}.Save(file);
         },
         [](const fs::path& file) {
             // The result is dropped: the call is there so that reading, as well as saving, meets
             // the hazard.
             BoardCredentials::Load(file);
             BoardCredentials{"http://127.0.0.1:1", "good", "token2"}.Save(file);
         },
         [](const fs::path& file) {
             // Only the id is compared, because use replaces token1 with token2 and either token
             // is acceptable.
             const auto credentials = BoardCredentials::Load(file);
             return credentials && credentials->id == "good";
         }},
        {"stackScreenshot.png", false, [](const fs::path& file) { Png::Save(file.string(), Picture(32)); },
         [](const fs::path& file) { Png::Save(file.string(), Picture(64)); },
         [](const fs::path& file) {
             // Side 32 is the made picture and 64 the one from use; a file that doesn't load as
             // either counts as lost.
             const auto image = Png::Load(file.string());
             return image && (image->width == 32 || image->width == 64);
         }},
    };
    return kinds;
}

// Test names and messages show the file's name.
void PrintTo(const DataFileKind& kind, std::ostream* out) { *out << kind.name; }

std::vector<DataFileKind> Databases() {
    std::vector<DataFileKind> databases;
    for (const DataFileKind& kind : Kinds()) {
        if (kind.database) databases.push_back(kind);
    }
    return databases;
}

// Directory iteration has no set order, so the names are sorted to let two listings be compared
// with ==.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Uses up the space on the file system that holds folder, and leaves the filler file there so that
// it stays full. Each block is flushed at once, so running out of space shows here and not later
// in the stream's buffer.
void FillUp(const fs::path& folder) {
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    const std::string block(4096, 'f');
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
    // Once a 4096-byte block no longer fits, ever smaller pieces (512, 256, down to 1 byte) take
    // up what is left.
    for (int bytes = 512; filler && bytes > 0; bytes /= 2) {
        while (std::fwrite(block.data(), 1, static_cast<std::size_t>(bytes), filler) ==
                   static_cast<std::size_t>(bytes) &&
               std::fflush(filler) == 0) {}
        std::clearerr(filler);
    }
    if (filler) std::fclose(filler);
}

class DataFolderHazardTest : public ::testing::TestWithParam<DataFileKind> {};

// A link at the file's name that leads out of the data folder is never written through: what it
// points to keeps its bytes, its mode and its folder as they were.
TEST_P(DataFolderHazardTest, ALinkOutOfTheFolderIsNeverWrittenThrough) {
    const DataFileKind& kind = GetParam();
    ScratchFolder data;
    ScratchFolder elsewhere;
    const fs::path target = elsewhere.Path() / kind.name;
    kind.make(target);
    // Sets a known mode whatever the umask was, so the check after use can tell whether anything
    // changed it.
    chmod(target.c_str(), 0644);
    const std::string bytes = ReadBytes(target);
    const std::vector<std::string> around = Names(elsewhere.Path());
    fs::create_symlink(target, data.Path() / kind.name);
    // The old fixed temporary names, planted too.
    fs::create_symlink(elsewhere.Path() / "planted", data.Path() / (std::string(kind.name) + ".tmp"));

    // The link is used only after the bytes and the folder listing were recorded. The callback
    // returns an empty string, so an empty report means that use came back.
    const std::string report = prefs_test::InChild([&] {
        kind.use(data.Path() / kind.name);
        return std::string();
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(ReadBytes(target), bytes);
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    // The planted link points to a name that doesn't exist, so writing through it would add
    // "planted" to this listing.
    EXPECT_EQ(Names(elsewhere.Path()), around) << "nothing made beside the target";
    EXPECT_FALSE(fs::is_symlink(data.Path() / kind.name)) << "the link was set aside or replaced";
}

// A FIFO at the file's name never holds the game: using the file returns.
TEST_P(DataFolderHazardTest, AFifoNeverHangs) {
    const DataFileKind& kind = GetParam();
    ScratchFolder data;
    // Opening a FIFO in the ordinary blocking way waits for the other end, and nobody opens it
    // here. The file is then used twice, so the second call meets whatever the first one left at
    // the name.
    ASSERT_EQ(mkfifo((data.Path() / kind.name).c_str(), 0600), 0);
    EXPECT_EQ(prefs_test::InChild([&] {
                  kind.use(data.Path() / kind.name);
                  kind.use(data.Path() / kind.name);
                  return std::string();
              }),
              "");
}

// A read-only folder: the game goes on, and the file keeps what it held.
TEST_P(DataFolderHazardTest, AReadOnlyFolderKeepsTheFileAndTheGameGoesOn) {
    const DataFileKind& kind = GetParam();
    ScratchFolder mountPoint;
    const fs::path folder = mountPoint.Path();
    const std::string report = prefs_test::InChild([&] {
        std::string why;
        if (!prefs_test::PrivateTmpfs(folder, "4m", why)) return why;
        kind.make(folder / kind.name);
        // The remount has to follow make, which needs a writable folder. Where the system refuses
        // it, the "skip:" text makes the parent skip the test instead of failing it.
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: no read-only remount");
        LogCapture log;
        kind.use(folder / kind.name);
        // Checked inside the child, which mounted the tmpfs; the parent sees only the report.
        if (kind.intact(folder / kind.name)) return std::string();
        std::string said;
        for (const auto& entry : log.Entries()) said += entry.text + "\n";
        return "the file lost what it held; the log said:\n" + said;
    });
    if (const std::string why = prefs_test::Skip(report); !why.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(report, "");
}

// A full disk: the write fails, and the file keeps what it held (never half a file).
TEST_P(DataFolderHazardTest, AFullDiskKeepsTheFileWhole) {
    const DataFileKind& kind = GetParam();
    ScratchFolder mountPoint;
    const fs::path folder = mountPoint.Path();
    const std::string report = prefs_test::InChild([&] {
        std::string why;
        if (!prefs_test::PrivateTmpfs(folder, "1m", why)) return why;
        kind.make(folder / kind.name);
        // The disk is filled after make, so the good file is complete before space runs out. The
        // 1m mount keeps the filling short.
        FillUp(folder);
        kind.use(folder / kind.name);
        kind.use(folder / kind.name);
        return kind.intact(folder / kind.name) ? std::string() : std::string("the file lost what it held");
    });
    if (const std::string why = prefs_test::Skip(report); !why.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(report, "");
}

class BusyDatabaseTest : public ::testing::TestWithParam<DataFileKind> {};

// Another program holding the database's lock for a moment (a backup, a second copy of the
// game) is waited for: the file is never called damaged or set aside.
TEST_P(BusyDatabaseTest, IsWaitedForAndNeverSetAside) {
    const DataFileKind& kind = GetParam();
    ScratchFolder data;
    const fs::path file = data.Path() / kind.name;
    kind.make(file);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Lets go of the lock after 600 ms, while the main thread is inside use. The join comes before
    // sqlite3_close because this thread still needs the connection for its ROLLBACK.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    LogCapture log;
    kind.use(file);
    release.join();
    sqlite3_close(holder);
    for (const std::string& name : Names(data.Path())) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    EXPECT_TRUE(kind.intact(file));
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so
// "board-outbox.sqlite3" becomes "board_outbox_sqlite3". The cast matters because isalnum is
// undefined for negative char values.
std::string TestName(const ::testing::TestParamInfo<DataFileKind>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryDataFile, DataFolderHazardTest, ::testing::ValuesIn(Kinds()), TestName);
INSTANTIATE_TEST_SUITE_P(EveryDatabase, BusyDatabaseTest, ::testing::ValuesIn(Databases()), TestName);

}  // namespace
}  // namespace platform
