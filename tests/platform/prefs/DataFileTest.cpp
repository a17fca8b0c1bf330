/*
 * Checks DataFile and SettingsFile against real files in scratch folders: what may stand at a
 * file's name, how a file is replaced or read, and which modes files and folders end up with. The
 * tests first plant links, FIFOs, modes or contents, then make the call, and judge it by what is
 * on the disk afterwards as well as by the returned value. Where a message matters, a LogCapture
 * is made after the setup and before the call, so that earlier messages cannot satisfy the check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/DataFile.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/services/JsonText.h"
#include "platform/services/SettingsFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using prefs_test::ReadBytes;
using prefs_test::ScratchFolder;
using prefs_test::WriteBytes;

// Drops the file type and keeps the permission, setuid, setgid and sticky bits: a regular file's
// 0100640 becomes 0640. A failed stat gives 0, so a missing file fails a comparison with any real
// mode. Links are followed.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// What stands at a data file's name decides what the game may do with it; a link is followed
// only while it stays inside the folder.
TEST(DataFileTest, GuardFollowsLinksOnlyInsideTheFolder) {
    ScratchFolder folder;
    ScratchFolder outside;
    // The targets "inner", "secret" and "pipe" must exist before the cases run, so that a link to
    // them is judged by where it leads and not for dangling.
    WriteBytes(folder.Path() / "inner", "in");
    WriteBytes(outside.Path() / "secret", "out");
    mkfifo((folder.Path() / "pipe").c_str(), 0600);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
        DataFile::Kind kind;
        // Whether Guard must log that the link leads outside and clear the name. Such cases expect
        // Missing, because nothing is left at the name afterwards.
        bool setAside;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, DataFile::Kind::Missing, false},
        {"regular", [](const fs::path& at) { WriteBytes(at, "x"); }, DataFile::Kind::Regular, false},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }, DataFile::Kind::Other, false},
        {"fifo", [](const fs::path& at) { mkfifo(at.c_str(), 0600); }, DataFile::Kind::Other, false},
        {"link inside", [&](const fs::path& at) { fs::create_symlink("inner", at); }, DataFile::Kind::Regular, false},
        {"link inside to a fifo", [&](const fs::path& at) { fs::create_symlink("pipe", at); }, DataFile::Kind::Other,
         false},
        {"link outside", [&](const fs::path& at) { fs::create_symlink(outside.Path() / "secret", at); },
         DataFile::Kind::Missing, true},
        {"link up and out",
         [&](const fs::path& at) { fs::create_symlink("../" + outside.Path().filename().string() + "/secret", at); },
         DataFile::Kind::Missing, true},
        {"link to a device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }, DataFile::Kind::Missing,
         true},
        {"dangling link outside", [](const fs::path& at) { fs::create_symlink("/nonexistent/x", at); },
         DataFile::Kind::Missing, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The loop variable is a reference into the array, so the subtraction gives its index:
        // file-0, file-1 and so on. With a name of its own, no case meets what an earlier one left
        // behind.
        const fs::path at = folder.Path() / (std::string("file-") + std::to_string(&test - cases));
        test.place(at);
        LogCapture log;
        EXPECT_EQ(DataFile::Guard(at), test.kind);
        // Checked in both directions: a case that is not set aside must not log the message
        // either.
        EXPECT_EQ(log.Contains("outside the data folder"), test.setAside);
        if (test.setAside) {
            // symlink_status looks at the link itself. A plain exists would follow it and call a
            // dangling link absent even if it were still there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
        }
    }
    EXPECT_EQ(ReadBytes(outside.Path() / "secret"), "out");
}

// A rewrite never goes through a name someone planted, keeps the mode the player chose, and a
// failed one (a full disk) leaves the old file whole and no temporary file behind.
TEST(DataFileTest, ReplaceIsExclusiveKeepsTheModeAndIsWholeOrNothing) {
    ScratchFolder folder;
    ScratchFolder outside;
    const fs::path file = folder.Path() / "data.json";
    WriteBytes(outside.Path() / "victim", "victim");
    // A link waits at an easily guessed temporary name. A rewrite that opened it would write
    // through to the victim, whose bytes are compared after three replacements.
    fs::create_symlink(outside.Path() / "victim", folder.Path() / "data.json.tmp");
    std::string why;
    ASSERT_TRUE(DataFile::Replace(file, "one", 0600, why)) << why;
    EXPECT_EQ(ModeOf(file), 0600u);
    chmod(file.c_str(), 0640);
    // The file now exists with 0640, so the 0600 passed here gives way to it; that argument
    // decided the mode only when the file was first made.
    ASSERT_TRUE(DataFile::Replace(file, "two", 0600, why)) << why;
    EXPECT_EQ(ReadBytes(file), "two");
    EXPECT_EQ(ModeOf(file), 0640u) << "the player's mode is kept";
    // The final false turns off keeping the old mode, so 0640 goes back to the 0600 passed in.
    ASSERT_TRUE(DataFile::Replace(file, "three", 0600, why, false)) << why;
    EXPECT_EQ(ModeOf(file), 0600u) << "a file that must stay private is made so";
    EXPECT_EQ(ReadBytes(outside.Path() / "victim"), "victim");
    {
        // The limit holds for the whole process, so it lives only in this block. 100 bytes cannot
        // fit under 4, which makes the write fail partway.
        const prefs_test::FileSizeLimit full(4);
        EXPECT_FALSE(DataFile::Replace(file, std::string(100, 'x'), 0600, why));
    }
    EXPECT_EQ(ReadBytes(file), "three");
    // The pattern ends in a dash, so the planted data.json.tmp link does not count as a leftover.
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain open
// would hang the test instead of failing it.
TEST(DataFileTest, ReadRefusesWhatIsNotARegularFileWithoutBlocking) {
    ScratchFolder folder;
    const fs::path pipe = folder.Path() / "settings.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(DataFile::Read(pipe, why));
    EXPECT_EQ(why, "it is not a regular file");
    LogCapture log;
    SettingsFile settings = SettingsFile::Load(pipe);
    EXPECT_TRUE(log.Contains("could not be read"));
    settings.Set("a", 1);
    EXPECT_TRUE(settings.Save()) << "the save replaces the FIFO with a file";
    EXPECT_TRUE(fs::is_regular_file(pipe));
}

TEST(DataFileTest, FoldersTheGameMakesArePrivate) {
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "shared");
    // Set explicitly because the mode create_directory gives depends on the umask.
    chmod((folder.Path() / "shared").c_str(), 0755);
    std::string why;
    // Two levels are missing, so one call has to make both, and the one in between must be as
    // private as the last.
    ASSERT_TRUE(DataFile::MakePrivateFolder(folder.Path() / "shared" / "a" / "b", why)) << why;
    EXPECT_EQ(ModeOf(folder.Path() / "shared"), 0755u) << "a folder that was there keeps its mode";
    EXPECT_EQ(ModeOf(folder.Path() / "shared" / "a"), 0700u);
    EXPECT_EQ(ModeOf(folder.Path() / "shared" / "a" / "b"), 0700u);
    WriteBytes(folder.Path() / "file", "x");
    EXPECT_FALSE(DataFile::MakePrivateFolder(folder.Path() / "file" / "c", why));
}

// The settings file can hold a publisher's credential: it starts private, and a mode the player
// gives it survives every save.
TEST(DataFileTest, SettingsStartPrivateAndKeepThePlayersMode) {
    ScratchFolder folder;
    SettingsFile settings(SettingsFile::InDirectory(folder.Path()));
    settings.Set("a", 1);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ModeOf(settings.File()), 0600u);
    chmod(settings.File().c_str(), 0640);
    settings.Set("a", 2);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ModeOf(settings.File()), 0640u);
}

// Settings nested past the bound are set aside on read, so the first save cannot overflow the
// stack writing them back.
TEST(DataFileTest, SettingsNestedTooDeepAreSetAside) {
    // The object, the array and the inner object make three levels. The four brackets inside the
    // string are text and add nothing.
    EXPECT_EQ(JsonText::Depth(R"({"a":[1,{"b":"[[[["}]})"), 3);
    ScratchFolder folder;
    const fs::path file = SettingsFile::InDirectory(folder.Path());
    // The bound itself must still be accepted; only a greater depth is set aside.
    for (const int depth : {JsonText::kMaxDepth, 100000}) {
        SCOPED_TRACE(depth);
        // The outer object is one level, so depth - 1 arrays complete it: 100000 means 99999
        // opening and as many closing brackets.
        WriteBytes(file, "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}");
        LogCapture log;
        SettingsFile settings = SettingsFile::Load(file);
        EXPECT_EQ(log.Contains("nested deeper than"), depth > JsonText::kMaxDepth);
        settings.Set("b", 1);
        EXPECT_TRUE(settings.Save());
    }
}

}  // namespace
}  // namespace platform
