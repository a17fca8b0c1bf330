#pragma once

#include <functional>
#include <string>

#include "platform/core/Rgba.h"
#include "platform/scene/Ref.h"
#include "platform/services/AdTypes.h"

namespace platform {

class Button;
class Image;
class OverlayLayer;
class SceneObject;
class Text;

/// How the ad cards look; the defaults are the deep navy of the game's screens.
struct AdStyle {
    Rgba backdrop = Rgba::FromHex(0x0b0f2a, 0.88f);
    Rgba card = Rgba::FromHex(0x1b2456);
    Rgba ink = Rgba::FromHex(0xf5f7ff);
    Rgba mutedInk = Rgba::FromHex(0x9fb0e8);
    Rgba track = Rgba::FromHex(0x2b3670);
};

/// Draws the ads on the overlay layer: the banner (which takes only the presses that land on
/// it), the interstitial card with its close button that counts down before it can be pressed,
/// and the rewarded video with its progress bar and skip button. It tells its owner what the
/// player did through the callbacks; it decides nothing else. Frame thread only.
class AdPresenter {
public:
    struct Callbacks {
        std::function<void()> interstitialClosed;
        /// The video has ended: it ran to its end (finished), or was skipped.
        std::function<void(AdOutcome)> videoEnded;
        /// The player opened the promotion's page from an ad of that format.
        std::function<void(AdFormat, const std::string& url)> linkOpened;
    };

    AdPresenter(OverlayLayer& layer, AdStyle style, Callbacks callbacks);

    void ShowBanner(const AdPromotion& promotion, AdBannerPlace place);
    void HideBanner();
    bool BannerShown() const;

    /// Opens the interstitial; its close button can be pressed closeAfter seconds after now.
    void ShowInterstitial(const AdPromotion& promotion, double now, double closeAfter);
    /// Opens the rewarded video, which runs for seconds from now.
    void ShowVideo(const AdPromotion& promotion, double now, double seconds);
    /// Ends the video showing now with outcome (its end reached, a skip, a failure); true when a
    /// video was showing.
    bool EndVideo(AdOutcome outcome);

    /// What covers the screen now: an interstitial or a video, or nothing.
    bool InterstitialShown() const;
    bool VideoShown() const;
    const std::string& ShownPromotion() const { return shownPromotion_; }
    /// Seconds until the interstitial's close button can be pressed (0 once it can).
    double CloseIn(double now) const;
    /// How far the video has run, 0..1.
    double VideoProgress(double now) const;

    /// Counts down and animates; a video that has run its length ends as finished.
    void Update(double now);

private:
    void CloseInterstitial();
    void UpdateInterstitial(double now);
    void UpdateVideo(double now);
    void OpenLink(AdFormat format, const std::string& url);

    OverlayLayer& layer_;
    AdStyle style_;
    Callbacks callbacks_;
    Ref<SceneObject> banner_;
    Ref<SceneObject> interstitial_;
    Ref<Button> closeButton_;
    Ref<Text> closeLabel_;
    double closableAt_ = 0.0;
    Ref<SceneObject> video_;
    Ref<Image> videoFill_;
    Ref<Text> videoTime_;
    Ref<SceneObject> videoPicture_;
    double videoStart_ = 0.0;
    double videoSeconds_ = 1.0;
    std::string shownPromotion_;
};

}  // namespace platform
