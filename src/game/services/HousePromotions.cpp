/*
 * Builds the list of promotions afresh on each call, from one page address read from the settings
 * plus a fragment for each entry. The first entry follows the skin catalogue, so its name, price
 * and picture change with it; the others are fixed text and art.
 */
#include "game/services/HousePromotions.h"

#include <cctype>
#include <string>

#include "game/art/GameSprites.h"
#include "game/kit/UiKit.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/render/SpriteFactory.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"

namespace vellix {

using platform::AdPromotion;
using platform::SpriteFactory;

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// the negative values a plain char can hold.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

AdPromotion NewestSkin(const std::string& page) {
    // Newest means last in the catalogue, so its order decides what is advertised, and back()
    // needs at least one entry.
    const SkinOffer& newest = SkinCatalogue().back();
    return {"NewestSkin",
            "NEW SKIN: " + Upper(newest.name),
            "Yours for " + std::to_string(newest.price) + " diamonds in the ball shop",
            SkinSprite(newest.design),
            uikit::kLavender,
            uikit::kLavender,
            page + "#skins"};
}

}  // namespace

std::vector<AdPromotion> HousePromotions::Make() {
    const std::string page =
        platform::SettingsFile::Shared().Text("ads.promotionUrl", kDefaultUrl, &platform::UrlOpener::IsWebUrl);
    const platform::Rgba white = platform::Rgba::White();
    return {
        NewestSkin(page),
        {"MoreBalls", "FIVE MORE BALLS", "Fly a ball through the green badge", GameSprites::Badge(BadgeKind::MoreBalls),
         white, uikit::kGreen, page + "#power-ups"},
        {"Leaderboard", "CLIMB THE RANKS", "Every run's score goes on the leaderboard",
         GameSprites::Icon(IconKind::Leaderboard), uikit::kYellow, uikit::kYellow, page + "#leaderboard"},
        {"DoubleSize", "DOUBLE SIZE", "A big ball scores twice its level", GameSprites::Badge(BadgeKind::DoubleSize),
         white, uikit::kOrange, page + "#power-ups"},
    };
}

}  // namespace vellix
