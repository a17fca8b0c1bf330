#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/gameflow/VellixGameManager.h"
#include "game/services/AdNetworks.h"
#include "game/services/FBLikeToUnlock.h"
#include "game/services/SocialFixture.h"
#include "platform/core/DeviceClock.h"
#include "platform/prefs/PrefsWriteError.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Dialog.h"
#include "platform/services/UrlOpener.h"

namespace vellix::testing {
namespace {

using platform::DeviceClock;

class LikeToUnlockTest : public SocialFixture {
protected:
    static bool AdsActive() { return AdNetworks::instance->Owner().ActiveSelf(); }
};

TEST(LikeToUnlockRule, AdsStayOffForTheHourAfterALike) {
    struct Row {
        std::int64_t now, likedDate;
        bool adsActive;
    };
    constexpr std::int64_t t = kStartTime;
    const std::vector<Row> rows = {
        {t, t, false},
        {t + 3600, t, false},
        {t + 3601, t, true},
        {t, 0, true},                                                  // never liked
        {t - 3600, t, false},                                          // clock set back within the hour
        {t - 3601, t, true},                                           // a like over an hour in the future is expired
        {std::int64_t{1} << 40, (std::int64_t{1} << 40) - 10, false},  // far beyond 2038
        {t, INT64_MIN, true},                                          // a damaged date
        {INT64_MAX, INT64_MIN, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FBLikeToUnlock::AdsActiveAt(row.now, row.likedDate), row.adsActive)
            << row.now << " " << row.likedDate;
    }
}

// The first like opens the page, thanks the player 2 s later (an OK button closes it), and the
// ad object is off within the next check; the hour ends at t + 3600 inclusive.
TEST_F(LikeToUnlockTest, FirstLikeOpensThePageAndSwitchesAdsOffForAnHour) {
    Set("like.pageUrl", "https://example.com/vellix");
    Launch(&SocialSceneWithAds);
    RunFrames(2);
    ASSERT_TRUE(AdsActive());
    FBLikeToUnlock::instance->LikePage();
    FBLikeToUnlock::instance->LikePage();  // a second press while the routine runs
    RunSeconds(1.0);
    FBLikeToUnlock::instance->LikePage();
    EXPECT_EQ(platform::UrlOpener::History(), std::vector<std::string>{"https://example.com/vellix"});
    EXPECT_TRUE(platform::Dialog::Showing().empty());
    RunSeconds(1.2);
    ASSERT_EQ(platform::Dialog::Showing().size(), 1u);
    const platform::DialogSpec thanks = platform::Dialog::Showing().front();
    EXPECT_EQ(thanks.title, "Thanks!");
    EXPECT_EQ(thanks.text, "Thanks for liking our page! Enjoy the game without ads for one hour!");
    EXPECT_EQ(prefs->GetInt(FBLikeToUnlock::kLikedKey), 1);
    EXPECT_EQ(prefs->GetInt64(FBLikeToUnlock::kLikedDateKey), kStartTime);
    EXPECT_TRUE(FBLikeToUnlock::instance->IsLiked());
    Click("OkDialogButton");
    EXPECT_TRUE(platform::Dialog::Showing().empty());
    RunSeconds(2.1);
    EXPECT_FALSE(AdsActive());

    DeviceClock::Advance(3600 - 0);  // t + 3600
    RunSeconds(2.1);
    EXPECT_FALSE(AdsActive());
    DeviceClock::Advance(1);  // t + 3601
    RunSeconds(2.1);
    EXPECT_TRUE(AdsActive());
    EXPECT_EQ(platform::UrlOpener::History().size(), 1u);
}

// A like pressed just before a run: the hour without ads starts on time, but the thanks, which
// would take the pointer from the bar, waits until the run is over.
TEST_F(LikeToUnlockTest, TheThanksWaitForTheRunToEnd) {
    Launch(&SocialSceneWithAds);
    RunFrames(2);
    FBLikeToUnlock::instance->LikePage();
    RunSeconds(1.0);
    VellixGameManager::instance->gameState = VellixGameManager::GameState::game;
    RunSeconds(3.5);
    EXPECT_TRUE(platform::Dialog::Showing().empty()) << "no dialog over a live run";
    EXPECT_EQ(prefs->GetInt64(FBLikeToUnlock::kLikedDateKey), kStartTime) << "the like counts from 2 s";
    EXPECT_FALSE(AdsActive());
    VellixGameManager::instance->gameState = VellixGameManager::GameState::gameover;
    RunFrames(1);
    ASSERT_EQ(platform::Dialog::Showing().size(), 1u);
    EXPECT_EQ(platform::Dialog::Showing().front().title, "Thanks!");
    Click("OkDialogButton");
    RunSeconds(3.0);
    EXPECT_TRUE(platform::Dialog::Showing().empty()) << "thanked once";
}

TEST_F(LikeToUnlockTest, ALaterPressRenewsTheHourWithoutPageOrDialog) {
    prefs->SetInt(FBLikeToUnlock::kLikedKey, 1);
    prefs->SetInt64(FBLikeToUnlock::kLikedDateKey, kStartTime - 7200);
    Launch(&SocialSceneWithAds);
    RunFrames(2);
    EXPECT_TRUE(AdsActive());
    FBLikeToUnlock::instance->LikePage();
    RunSeconds(2.1);
    EXPECT_TRUE(platform::UrlOpener::History().empty());
    EXPECT_TRUE(platform::Dialog::Showing().empty());
    EXPECT_EQ(prefs->GetInt64(FBLikeToUnlock::kLikedDateKey), kStartTime);
    EXPECT_FALSE(AdsActive());
}

// The date is written before the flag: a refused date leaves no like, so the button stays and
// so do the ads, and nobody is thanked for it.
TEST_F(LikeToUnlockTest, ARefusedDateWriteLeavesTheLikeUnset) {
    prefs->RefuseKey(FBLikeToUnlock::kLikedDateKey);
    Launch(&SocialSceneWithAds);
    FBLikeToUnlock::instance->LikePage();
    RunSeconds(2.2);
    EXPECT_FALSE(prefs->HasKey(FBLikeToUnlock::kLikedKey));
    EXPECT_FALSE(prefs->HasKey(FBLikeToUnlock::kLikedDateKey));
    EXPECT_FALSE(FBLikeToUnlock::instance->IsLiked());
    EXPECT_FALSE(FBLikeToUnlock::instance->LikeRunning()) << "a new press may try again";
    EXPECT_TRUE(platform::Dialog::Showing().empty());
    RunSeconds(2.1);
    EXPECT_TRUE(AdsActive());
}

TEST_F(LikeToUnlockTest, ALikeAfter2038IsKeptWhole) {
    const std::int64_t after2038 = (std::int64_t{1} << 31) + 12345;
    DeviceClock::SetFixed(after2038);
    Launch(&SocialSceneWithAds);
    FBLikeToUnlock::instance->LikePage();
    RunSeconds(2.2);
    EXPECT_EQ(prefs->GetInt64(FBLikeToUnlock::kLikedDateKey), after2038);
    EXPECT_EQ(Dump()["like"]["likedDate"], after2038);
    EXPECT_FALSE(AdsActive());
}

}  // namespace
}  // namespace vellix::testing
