/*
 * Tests how the settings file is read and saved: missing, broken and badly filled files fall back
 * to defaults, and a save either replaces the file whole or leaves it as it was. ReadAll reads one
 * setting through each kind of accessor, and ExpectDefaults holds the values that come back when
 * none is usable. The tests write raw text or save through SettingsFile, then compare the values
 * read, the log entries and the names left in a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using prefs_test::ReadBytes;
using prefs_test::ScratchFolder;
using prefs_test::WriteBytes;

/// Files in folder whose names start with prefix.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    // An empty prefix matches every name, which the save test uses to list the whole folder. The
    // order is whatever the directory gives.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

/// Every accessor with its default, reading one settings file.
struct Read {
    long long interstitialEvery;
    double musicVolume;
    bool rateEnabled;
    std::string quality;
    std::string storePage;
};

// The braces fill Read by position, so the calls must keep the order of its fields. The numbers
// are the default, the least and the greatest value: 3 within 1 to 20, and 0.55 within 0 to 1.
Read ReadAll(const SettingsFile& settings) {
    return {settings.Integer("ads.interstitialEvery", 3, 1, 20), settings.Number("audio.musicVolume", 0.55, 0.0, 1.0),
            settings.Flag("rate.enabled", true), settings.Choice("render.quality", "high", {"low", "high"}),
            settings.Text("pages.store", "https://example.org/vellix", &UrlOpener::IsWebUrl)};
}

// Repeats the defaults passed in ReadAll; change both together.
void ExpectDefaults(const Read& read) {
    EXPECT_EQ(read.interstitialEvery, 3);
    EXPECT_DOUBLE_EQ(read.musicVolume, 0.55);
    EXPECT_TRUE(read.rateEnabled);
    EXPECT_EQ(read.quality, "high");
    EXPECT_EQ(read.storePage, "https://example.org/vellix");
}

TEST(SettingsFileTest, AMissingFileGivesTheDefaultsEachLoggedOnceAndCreatesNothing) {
    ScratchFolder folder;
    LogCapture log;
    const SettingsFile settings = SettingsFile::Load(SettingsFile::InDirectory(folder.Path()));
    ExpectDefaults(ReadAll(settings));
    // Reads all five settings a second time, so the count below would be 10 if every read were
    // logged.
    ReadAll(settings);

    EXPECT_TRUE(log.Contains("Setting 'ads.interstitialEvery' is not set; using the default 3"));
    EXPECT_TRUE(log.Contains("Setting 'pages.store' is not set"));
    EXPECT_EQ(log.Entries().size(), 5u);  // once per key, not once per read
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(SettingsFileTest, ABrokenFileIsSetAsideWithAWarningAndTheDefaultsAreUsed) {
    platform::Runtime runtime;
    // The set-aside file's name carries the time, so the clock is fixed to make that name known in
    // advance.
    DeviceClock::SetFixed(1767225600);  // 2026-01-01 00:00:00 UTC
    // An object cut off before its closing brace, valid JSON that isn't an object, an empty file
    // and plain binary rubbish.
    for (const std::string broken : {"{\"ads.interstitialEvery\": 5", "[1, 2, 3]", "", "\x01\x02garbage"}) {
        ScratchFolder folder;
        const fs::path file = SettingsFile::InDirectory(folder.Path());
        WriteBytes(file, broken);
        LogCapture log;
        const SettingsFile settings = SettingsFile::Load(file);
        ExpectDefaults(ReadAll(settings));

        EXPECT_FALSE(fs::exists(file)) << broken;
        EXPECT_EQ(ReadBytes(folder.Path() / "settings.json.corrupt-20260101T000000Z"), broken);
        EXPECT_TRUE(log.Contains("moved it aside as settings.json.corrupt-20260101T000000Z")) << broken;
        ASSERT_FALSE(log.Entries().empty());
        // The warning about the file must come before the entries about defaults, which are logged
        // only when the values are read.
        EXPECT_EQ(log.Entries().front().level, LogLevel::Warning);
        // The next save starts a clean file and leaves the broken one where it was put.
        EXPECT_TRUE(settings.Save());
        // The prefix matches both names: the new settings.json and the broken file set aside.
        EXPECT_EQ(FilesStartingWith(folder.Path(), "settings.json").size(), 2u);
    }
}

TEST(SettingsFileTest, EachBadValueFallsBackToItsDefaultAndGoodOnesAreRead) {
    struct Case {
        const char* file;
        bool readsDefaults;
    };
    // The first case is all good. The second has the right types mostly but values outside the
    // limits, such as 0 below 1 and 1.5 above 1. The third has wrong types, with 7.5 where a whole
    // number is needed. The fourth mixes both: 18446744073709551615 is too big for a long long,
    // and "LOW" shows that choices are case-sensitive.
    const Case cases[] = {
        {R"({"ads.interstitialEvery": 7, "audio.musicVolume": 0.25, "rate.enabled": false,
             "render.quality": "low", "pages.store": "https://store.example.org/app"})",
         false},
        {R"({"ads.interstitialEvery": 0, "audio.musicVolume": 1.5, "rate.enabled": "no",
             "render.quality": "medium", "pages.store": "file:///etc/passwd"})",
         true},
        {R"({"ads.interstitialEvery": 7.5, "audio.musicVolume": "loud", "rate.enabled": 1,
             "render.quality": 3, "pages.store": null})",
         true},
        {R"({"ads.interstitialEvery": 18446744073709551615, "audio.musicVolume": -0.1, "rate.enabled": [],
             "render.quality": "LOW", "pages.store": {"url": "https://example.org"}})",
         true},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const fs::path file = SettingsFile::InDirectory(folder.Path());
        WriteBytes(file, c.file);
        LogCapture log;
        const Read read = ReadAll(SettingsFile::Load(file));
        if (c.readsDefaults) {
            ExpectDefaults(read);
            // One entry for each of the five bad values, and none about the file itself, which is
            // valid JSON and stays in place.
            EXPECT_EQ(log.Entries().size(), 5u) << c.file;
            EXPECT_TRUE(fs::exists(file)) << "a file with bad values is kept: " << c.file;
        } else {
            EXPECT_EQ(read.interstitialEvery, 7);
            EXPECT_DOUBLE_EQ(read.musicVolume, 0.25);
            EXPECT_FALSE(read.rateEnabled);
            EXPECT_EQ(read.quality, "low");
            EXPECT_EQ(read.storePage, "https://store.example.org/app");
            EXPECT_TRUE(log.Entries().empty());
        }
    }
}

TEST(SettingsFileTest, SavedValuesReadBackAndNoTemporaryFileIsLeft) {
    ScratchFolder folder;
    // The folder doesn't exist yet, so the save has to create it as well as the file.
    const fs::path file = SettingsFile::InDirectory(folder.Path() / "not-yet-made");
    SettingsFile settings(file);
    settings.Set("ads.interstitialEvery", 9);
    settings.Set("pages.store", "https://example.org/other");
    ASSERT_TRUE(settings.Save());

    const SettingsFile again = SettingsFile::Load(file);
    EXPECT_EQ(again.Integer("ads.interstitialEvery", 3, 1, 20), 9);
    EXPECT_EQ(again.Text("pages.store", "", &UrlOpener::IsWebUrl), "https://example.org/other");
    // Lists everything in the folder, so a leftover temporary file of any name would fail this.
    EXPECT_EQ(FilesStartingWith(file.parent_path(), ""), std::vector<std::string>{"settings.json"});
}

TEST(SettingsFileTest, AFailedWriteLeavesTheOldFileIntact) {
    ScratchFolder folder;
    const fs::path file = SettingsFile::InDirectory(folder.Path());
    const std::string old = R"({"ads.interstitialEvery": 4})";
    WriteBytes(file, old);
    // Three values tell the stages apart: 4 is in the first file, 12 is saved successfully, and 13
    // is set only in memory before the save that fails.
    SettingsFile settings = SettingsFile::Load(file);
    settings.Set("ads.interstitialEvery", 12);
    // A name placed where the old code wrote its temporary file no longer matters.
    fs::create_directory(prefs_test::WithSuffix(file, ".tmp"));
    ASSERT_TRUE(settings.Save());
    settings.Set("ads.interstitialEvery", 13);

    LogCapture log;
    {
        // Files may not grow past a few bytes, as on a full disk: the write fails midway.
        const prefs_test::FileSizeLimit full(8);
        EXPECT_FALSE(settings.Save());
    }
    // The trailing dash keeps the directory planted as settings.json.tmp out of the match; only
    // leftovers of the failed save would count.
    EXPECT_EQ(FilesStartingWith(file.parent_path(), "settings.json.tmp-"), std::vector<std::string>{});
    // 12 shows that the last good save survived: 13 would mean the failed one got through, and 3
    // that the file was damaged.
    EXPECT_EQ(SettingsFile::Load(file).Integer("ads.interstitialEvery", 3, 1, 20), 12);
    EXPECT_TRUE(log.Contains("Settings not saved"));
    EXPECT_TRUE(log.Contains("the file keeps its old values"));
}

}  // namespace
}  // namespace platform
