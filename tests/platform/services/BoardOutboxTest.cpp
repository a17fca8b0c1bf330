#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/services/BoardOutbox.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using prefs_test::ScratchFolder;

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// An outbox file of another shape would refuse or bend every score: it is set aside, and new
// scores go to a fresh one that keeps them for the next run.
TEST(BoardOutboxTest, AnOutboxOfAnotherShapeIsSetAside) {
    const char* shapes[] = {
        "CREATE TABLE outbox (submission TEXT, score TEXT)",
        "CREATE TABLE outbox (submission TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL, seconds REAL NOT NULL,"
        " created INTEGER NOT NULL CHECK (created < 0))",
        "CREATE TABLE outbox (submission TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL, seconds REAL NOT NULL,"
        " created INTEGER NOT NULL); CREATE TRIGGER t BEFORE INSERT ON outbox BEGIN SELECT RAISE(ABORT, 'no'); END",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        ScratchFolder folder;
        const fs::path file = BoardOutbox::InDirectory(folder.Path());
        Sql(file, shape);
        LogCapture log;
        {
            BoardOutbox outbox(file);
            EXPECT_TRUE(log.Contains("set aside"));
            outbox.Add(77, 30);
        }
        BoardOutbox reopened(file);
        ASSERT_TRUE(reopened.Oldest());
        EXPECT_EQ(reopened.Oldest()->score, 77);
        EXPECT_FALSE(reopened.InMemory());
    }
}

// A healthy outbox is taken as it is, its own key index included.
TEST(BoardOutboxTest, AHealthyOutboxIsKept) {
    ScratchFolder folder;
    const fs::path file = BoardOutbox::InDirectory(folder.Path());
    BoardOutbox(file).Add(5, 10);
    LogCapture log;
    BoardOutbox reopened(file);
    EXPECT_FALSE(log.Contains("set aside"));
    EXPECT_EQ(reopened.Count(), 1u);
}

// An outbox made before scores carried their replays keeps the scores waiting in it: it gains
// the column. A replay goes to the newest waiting score that equals its run's and has none.
TEST(BoardOutboxTest, AnOutboxFromBeforeReplaysKeepsItsScoresAndTakesReplays) {
    ScratchFolder folder;
    const fs::path file = BoardOutbox::InDirectory(folder.Path());
    Sql(file,
        "CREATE TABLE outbox (submission TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL, seconds REAL NOT NULL,"
        " created INTEGER NOT NULL); INSERT INTO outbox VALUES ('older-waiting-score-1', 40, 12.5, strftime('%s'))");
    LogCapture log;
    {
        BoardOutbox outbox(file);
        EXPECT_FALSE(log.Contains("set aside"));
        outbox.Add(40, 20);
        outbox.Add(90, 30);
        EXPECT_TRUE(outbox.AttachReplay(40, std::string("VXRP\0\1", 6)));
        EXPECT_FALSE(outbox.AttachReplay(55, "VXRP")) << "no waiting score of 55";
    }
    BoardOutbox reopened(file);
    const auto waiting = reopened.Waiting(10);
    ASSERT_EQ(waiting.size(), 3u);
    EXPECT_EQ(waiting[0].submission, "older-waiting-score-1");
    EXPECT_EQ(waiting[0].replay, "");
    EXPECT_EQ(waiting[1].replay, std::string("VXRP\0\1", 6)) << "the newest score of 40 has the replay";
    EXPECT_EQ(waiting[2].replay, "");
}

}  // namespace
}  // namespace platform
