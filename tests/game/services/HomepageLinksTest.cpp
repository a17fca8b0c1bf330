#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/scene/GameScene.h"
#include "game/services/SocialFixture.h"
#include "game/services/SocialSettings.h"
#include "app/ScenarioRunner.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"

namespace vellix::testing {
namespace {

// Where the rate and like buttons lead with these settings; kHomepage: the game's own home page,
// empty: no button.
constexpr const char* kHomepage = "<home page>";
struct LinksCase {
    const char* name;
    const char* settings;  ///< JSON
    std::string rate;
    std::string like;
};

class HomepageLinksTest : public SocialFixture, public ::testing::WithParamInterface<LinksCase> {};

// The rate and like buttons open the game's own home page unless they are given pages of their
// own; a button with no page at all is not shown, and there is no rate prompt without one.
TEST_P(HomepageLinksTest, TheMenusLinksOpenTheHomePageOrTheirOwnAndHideWithoutAPage) {
    const std::string built = SocialSettings::Homepage();
    ASSERT_TRUE(platform::UrlOpener::IsWebUrl(built)) << "the package's home page is the default: " << built;
    const LinksCase& test = GetParam();
    const nlohmann::json settings = nlohmann::json::parse(test.settings);
    for (const auto& [key, value] : settings.items()) Set(key, value);
    Launch(&GameScene::Build);
    RunSeconds(1.0);  // the menu has popped in
    for (const auto& [button, page] : {std::pair{"RateButton", test.rate}, std::pair{"LikeButton", test.like}}) {
        SCOPED_TRACE(button);
        const std::string url = page == kHomepage ? built : page;
        if (url.empty()) {
            EXPECT_FALSE(ScenarioRunner::ClickObjectNamed(button)) << "shown without a page";
            continue;
        }
        const std::vector<std::string> before = platform::UrlOpener::History();
        Click(button);
        const std::vector<std::string>& after = platform::UrlOpener::History();
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after.back(), url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HomepageLinksTest,
    ::testing::Values(
        LinksCase{"TheDefaults", "{}", kHomepage, kHomepage},
        LinksCase{"AHomePage", R"({"homepage": "https://vellix.example/"})", "https://vellix.example/",
                  "https://vellix.example/"},
        LinksCase{"PagesOfTheirOwn",
                  R"({"homepage": "https://vellix.example/", "rate.storeUrl": "https://store.example/vellix",
                      "like.pageUrl": "https://social.example/vellix"})",
                  "https://store.example/vellix", "https://social.example/vellix"},
        LinksCase{"NoHomePage", R"({"homepage": ""})", "", ""},
        LinksCase{"AStorePageOnly", R"({"homepage": "", "rate.storeUrl": "https://store.example/vellix"})",
                  "https://store.example/vellix", ""}),
    [](const ::testing::TestParamInfo<LinksCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellix::testing
