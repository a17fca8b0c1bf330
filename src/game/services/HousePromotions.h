#pragma once

#include <vector>

#include "platform/services/AdTypes.h"

namespace vellix {

/// The game's own promotions, served by the desktop ad layer in turn: the shop's newest skin,
/// two power-ups and the leaderboard, each drawn with the game's art and linking to the game's
/// page (`ads.promotionUrl`, an http or https address) with a fragment for its feature.
class HousePromotions {
public:
    /// The default page of the promotions.
    static constexpr const char* kDefaultUrl = "https://vellix.game/";

    /// The promotions, in the order they are served.
    static std::vector<platform::AdPromotion> Make();
};

}  // namespace vellix
