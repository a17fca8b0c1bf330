#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
        {t, 0, true},                             // never liked
        {t - 3600, t, false},                     // clock set back within the hour
        {t - 3601, t, true},                      // a like over an hour in the future is expired
        {std::int64_t{1} << 40, (std::int64_t{1} << 40) - 10, false},  // far beyond 2038
        {t, INT64_MIN, true},                     // a damaged date
        {INT64_MAX, INT64_MIN, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FBLikeToUnlock::AdsActiveAt(row.now, row.likedDate), row.adsActive) << row.now << " " << row.likedDate;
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
// so do the ads. Escape closes the thanks too.
TEST_F(LikeToUnlockTest, ARefusedDateWriteLeavesTheLikeUnset) {
    prefs->RefuseKey(FBLikeToUnlock::kLikedDateKey);
    Launch(&SocialSceneWithAds);
    FBLikeToUnlock::instance->LikePage();
    RunSeconds(2.2);
    EXPECT_FALSE(prefs->HasKey(FBLikeToUnlock::kLikedKey));
    EXPECT_FALSE(prefs->HasKey(FBLikeToUnlock::kLikedDateKey));
    EXPECT_FALSE(FBLikeToUnlock::instance->IsLiked());
    EXPECT_FALSE(FBLikeToUnlock::instance->LikeRunning()) << "a new press may try again";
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
