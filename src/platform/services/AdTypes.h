#pragma once

#include <string>

#include "platform/core/Rgba.h"
#include "platform/render/Sprite.h"

namespace platform {

/// The three kinds of ad the desktop ad layer serves.
enum class AdFormat { Banner = 0, Interstitial = 1, RewardedVideo = 2 };
inline constexpr int kAdFormatCount = 3;

/// How a rewarded video that was shown ended: finished only when it ran to its end.
enum class AdOutcome { Failed, Skipped, Finished };

/// Where the banner sits on the screen.
enum class AdBannerPlace { Bottom, Top, BottomLeft, BottomRight, TopLeft, TopRight };

/// What a house promotion shows: a picture drawn by the game, a title, a line of text and the
/// page the player may open from it (only http and https pages are opened).
struct AdPromotion {
    std::string name;  ///< for logs and state dumps
    std::string title;
    std::string text;
    SpriteRef picture;
    Rgba tint = Rgba::White();    ///< the picture's colour
    Rgba accent = Rgba::White();  ///< the title, the glow and the link button
    std::string url;
};

/// The name of a format for logs and dumps: "banner", "interstitial", "rewardedVideo".
const char* AdFormatName(AdFormat format);
/// The name of an outcome: "failed", "skipped", "finished".
const char* AdOutcomeName(AdOutcome outcome);

}  // namespace platform
