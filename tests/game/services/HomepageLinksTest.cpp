#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/scene/GameScene.h"
#include "game/services/SocialFixture.h"
#include "game/services/SocialServicesReset.h"
#include "game/services/SocialSettings.h"
#include "app/ScenarioRunner.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"

namespace vellix::testing {
namespace {

class HomepageLinksTest : public SocialFixture {};

// The rate and like buttons open the game's own home page unless they are given pages of their
// own; a button with no page at all is not shown, and there is no rate prompt without one.
TEST_F(HomepageLinksTest, TheMenusLinksOpenTheHomePageOrTheirOwnAndHideWithoutAPage) {
    struct Case {
        const char* name;
        nlohmann::json settings;
        std::string rate;  ///< what the rate button opens; empty: no button
        std::string like;  ///< what the like button opens; empty: no button
    };
    const std::string built = SocialSettings::Homepage();
    ASSERT_TRUE(platform::UrlOpener::IsWebUrl(built)) << "the package's home page is the default: " << built;
    const std::vector<Case> table{
        {"the defaults", nlohmann::json::object(), built, built},
        {"a home page", {{"homepage", "https://vellix.example/"}}, "https://vellix.example/", "https://vellix.example/"},
        {"pages of their own",
         {{"homepage", "https://vellix.example/"}, {"rate.storeUrl", "https://store.example/vellix"},
          {"like.pageUrl", "https://social.example/vellix"}},
         "https://store.example/vellix",
         "https://social.example/vellix"},
        {"no home page", {{"homepage", ""}}, "", ""},
        {"a store page only", {{"homepage", ""}, {"rate.storeUrl", "https://store.example/vellix"}},
         "https://store.example/vellix", ""},
    };
    int index = 0;
    for (const Case& test : table) {
        SCOPED_TRACE(test.name);
        ForgetSocialServices();
        platform::SettingsFile::Use(platform::SettingsFile(folder / ("settings" + std::to_string(index++) + ".json")));
        for (const auto& [key, value] : test.settings.items()) Set(key, value);
        Launch(&GameScene::Build);
        RunSeconds(1.0);  // the menu has popped in
        for (const auto& [button, url] : {std::pair{"RateButton", test.rate}, std::pair{"LikeButton", test.like}}) {
            SCOPED_TRACE(button);
            platform::UrlOpener::ClearHistory();
            if (url.empty()) {
                EXPECT_FALSE(ScenarioRunner::ClickObjectNamed(button)) << "shown without a page";
                continue;
            }
            Click(button);
            EXPECT_EQ(platform::UrlOpener::History(), std::vector<std::string>{url});
        }
    }
}

}  // namespace
}  // namespace vellix::testing
