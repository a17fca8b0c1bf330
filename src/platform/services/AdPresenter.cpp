/*
 * Builds the banner, interstitial and rewarded video out of scene objects under roots opened on
 * the overlay layer, and animates the two full-screen ads from a time the caller passes in. Each
 * show method keeps references to the parts that change later and, for full-screen ads, stores an
 * absolute time. Update works out countdown, progress and motion from those times, so nothing
 * accumulates from frame to frame, and every call must use the same clock. Presses and the end of
 * a video lead to CloseInterstitial or EndVideo, which close the root and clear the references
 * before the owner is told.
 */
#include "platform/services/AdPresenter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteFactory.h"
#include "platform/scene/Scene.h"
#include "platform/services/OverlayLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// Centred banners use the full width and corner banners the narrower one. The card is laid out
// from its centre, so its edges lie at x = ±230 and y = ±320, and the positions given to its
// children must stay inside them.
constexpr float kBannerHeight = 84.0f;
constexpr float kCornerBannerWidth = 360.0f;
constexpr float kFullWidth = 540.0f;
constexpr Vec2 kCardSize{460.0f, 640.0f};
constexpr float kPi = 3.14159265f;

// With the default anchor and pivot, position is the offset of the element's centre from its
// parent's centre, with y growing upwards.
SceneObject* AddElement(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size,
                        Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchor(anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

Text* AddText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
              bool bold, Rgba colour, Vec2 position, Vec2 size, TextAlignment alignment = TextAlignment::Center) {
    auto* label = AddElement(scene, parent, name, position, size)->AddComponent<Text>(text);
    label->SetFontSize(fontSize);
    label->SetBold(bold);
    label->SetColor(colour);
    label->SetAlignment(alignment);
    return label;
}

Image* AddPicture(Scene& scene, SceneObject* parent, const std::string& name, const SpriteRef& sprite, Rgba colour,
                  Vec2 position, Vec2 size) {
    auto* image = AddElement(scene, parent, name, position, size)->AddComponent<Image>(sprite);
    image->SetColor(colour);
    // The picture lets presses through to what lies behind it, so a tap on the banner's picture
    // still reaches the strip's button.
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    return image;
}

// The corner radius follows the height: a button 88 high gets 26.4. The caption is a child named
// "Label", and ShowInterstitial finds it by that name.
Button* AddButton(Scene& scene, SceneObject* parent, const std::string& name, const std::string& label, Rgba face,
                  Rgba ink, Vec2 position, Vec2 size, int fontSize) {
    SceneObject* object = AddElement(scene, parent, name, position, size);
    object->AddComponent<Image>(SpriteFactory::RoundedRect(size.x, size.y, size.y * 0.3f))->SetColor(face);
    auto* button = object->AddComponent<Button>();
    AddText(scene, object, "Label", label, fontSize, true, ink, {}, size);
    return button;
}

/// Anchor (and pivot) of the banner for each place: the edge or corner it sits at.
Vec2 BannerAnchor(AdBannerPlace place) {
    switch (place) {
        case AdBannerPlace::Bottom: return {0.5f, 0.0f};
        case AdBannerPlace::Top: return {0.5f, 1.0f};
        case AdBannerPlace::BottomLeft: return {0.0f, 0.0f};
        case AdBannerPlace::BottomRight: return {1.0f, 0.0f};
        case AdBannerPlace::TopLeft: return {0.0f, 1.0f};
        case AdBannerPlace::TopRight: return {1.0f, 1.0f};
    }
    // Reached only by a value outside the enum, which is placed like Bottom.
    return {0.5f, 0.0f};
}

bool IsCentred(AdBannerPlace place) { return place == AdBannerPlace::Bottom || place == AdBannerPlace::Top; }

/// The dimmed screen under a full-screen ad; it takes every press that misses the ad's buttons.
void AddBackdrop(Scene& scene, SceneObject* root, Rgba colour) {
    // A zero size with anchors on opposite corners makes the backdrop span its whole parent. Its
    // image stays a raycast target, unlike the pictures, because it has to catch presses.
    SceneObject* backdrop = AddElement(scene, root, "Backdrop", {}, {});
    backdrop->GetComponent<RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backdrop->AddComponent<Image>()->SetColor(colour);
}

/// The promotion's picture on a soft disc of its colour, title and line: the middle of both
/// full-screen ads.
SceneObject* AddPromotionFace(Scene& scene, SceneObject* card, const AdPromotion& promotion, const AdStyle& style) {
    AddPicture(scene, card, "Glow", SpriteFactory::SoftDot(), promotion.accent.WithAlpha(0.45f), {0.0f, 110.0f},
               {330.0f, 330.0f});
    // The height 110 and side 220 are also the rest pose that UpdateVideo animates around, so
    // change them in both places. The picture's object is returned for that animation; the
    // interstitial ignores it.
    Image* picture =
        AddPicture(scene, card, "Picture", promotion.picture, promotion.tint, {0.0f, 110.0f}, {220.0f, 220.0f});
    AddText(scene, card, "Title", promotion.title, 36, true, promotion.accent, {0.0f, -60.0f}, {420.0f, 56.0f});
    AddText(scene, card, "Text", promotion.text, 22, false, style.ink, {0.0f, -108.0f}, {420.0f, 34.0f});
    return &picture->Owner();
}

}  // namespace

AdPresenter::AdPresenter(OverlayLayer& layer, AdStyle style, Callbacks callbacks)
    : layer_(layer), style_(style), callbacks_(std::move(callbacks)) {}

// --- Banner ---------------------------------------------------------------------------------------

void AdPresenter::ShowBanner(const AdPromotion& promotion, AdBannerPlace place) {
    // Closing the old banner first keeps at most one on screen, so a second call replaces the
    // promotion or the place.
    HideBanner();
    Scene& scene = layer_.Contents();
    SceneObject* root = layer_.Open("BannerAd", {}, false);
    banner_ = root;
    const float width = IsCentred(place) ? kFullWidth : kCornerBannerWidth;
    const Vec2 anchor = BannerAnchor(place);
    // The same value serves as anchor and pivot, so a zero offset puts the strip flush with its
    // edge: BottomRight {1, 0} lays its bottom right corner on the root's.
    SceneObject* strip = AddElement(scene, root, "Banner", {}, {width, kBannerHeight}, anchor, anchor);
    strip->AddComponent<Image>(SpriteFactory::RoundedRect(width, kBannerHeight, 12.0f))->SetColor(style_.card);
    // The whole strip is one button: a tap opens the promotion's page.
    strip->AddComponent<Button>()->AddClickHandler([this, url = promotion.url] { OpenLink(AdFormat::Banner, url); });
    const float left = -width * 0.5f;
    AddPicture(scene, strip, "Picture", promotion.picture, promotion.tint, {left + 46.0f, 0.0f}, {60.0f, 60.0f});
    // The text leaves 90 units at the left for the picture and 80 at the right for the tag. At
    // width 540 it is 370 wide and centred on x = 5, running from -180 to 190, while the tag
    // starts at 212.
    const float textWidth = width - 170.0f;
    const float textX = left + 90.0f + textWidth * 0.5f;
    AddText(scene, strip, "Title", promotion.title, 24, true, promotion.accent, {textX, 14.0f}, {textWidth, 30.0f},
            TextAlignment::Left);
    AddText(scene, strip, "Text", promotion.text, 17, false, style_.ink, {textX, -16.0f}, {textWidth, 26.0f},
            TextAlignment::Left);
    AddText(scene, strip, "Tag", "AD", 16, true, style_.mutedInk, {width * 0.5f - 34.0f, 0.0f}, {48.0f, 24.0f});
}

void AdPresenter::HideBanner() {
    if (SceneObject* root = banner_.Get()) layer_.Close(root);
    banner_ = nullptr;
}

bool AdPresenter::BannerShown() const { return banner_ && banner_->ActiveInHierarchy(); }

// --- Interstitial ---------------------------------------------------------------------------------

void AdPresenter::ShowInterstitial(const AdPromotion& promotion, double now, double closeAfter) {
    Scene& scene = layer_.Contents();
    // The layer's callback obeys the same countdown as the button, so this route cannot close the
    // ad early.
    SceneObject* root = layer_.Open("InterstitialAd", [this] {
        if (closeButton_ && closeButton_->Pressable()) CloseInterstitial();
    });
    interstitial_ = root;
    shownPromotion_ = promotion.name;
    // A negative delay counts as zero. With now at 100 and a delay of 5, the ad can be closed from
    // 105 on.
    closableAt_ = now + std::max(0.0, closeAfter);
    AddBackdrop(scene, root, style_.backdrop);
    SceneObject* card = AddElement(scene, root, "Card", {}, kCardSize);
    card->AddComponent<Image>(SpriteFactory::RoundedRect(kCardSize.x, kCardSize.y, 28.0f))->SetColor(style_.card);
    AddText(scene, card, "Tag", "AD", 18, true, style_.mutedInk, {-180.0f, 285.0f}, {60.0f, 30.0f});
    AddPromotionFace(scene, card, promotion, style_);
    // The handler keeps its own copy of the address, since promotion is only a reference and the
    // press comes after this call has returned.
    AddButton(scene, card, "OpenAdLinkButton", "TAKE A LOOK", promotion.accent, Rgba::FromHex(0x0d1230),
              {0.0f, -220.0f}, {320.0f, 88.0f}, 30)
        ->AddClickHandler([this, url = promotion.url] { OpenLink(AdFormat::Interstitial, url); });
    closeButton_ =
        AddButton(scene, card, "CloseAdButton", "", style_.track, style_.ink, {180.0f, 270.0f}, {70.0f, 70.0f}, 30);
    closeButton_->AddClickHandler([this] { CloseInterstitial(); });
    closeLabel_ = closeButton_->Owner().FindChild("Label")->GetComponent<Text>();
    // The close button was made with an empty caption, so this sets its first number and its
    // pressable state before any Update.
    UpdateInterstitial(now);
}

bool AdPresenter::InterstitialShown() const { return interstitial_ && interstitial_->ActiveInHierarchy(); }

double AdPresenter::CloseIn(double now) const { return InterstitialShown() ? std::max(0.0, closableAt_ - now) : 0.0; }

void AdPresenter::UpdateInterstitial(double now) {
    if (!closeButton_ || !closeLabel_) return;
    // The rounding is upwards: 4.2 s left shows 5 and 0.3 s shows 1, so 0 is never displayed.
    const double left = closableAt_ - now;
    const bool closable = left <= 0.0;
    closeButton_->SetPressable(closable);
    // Whole seconds counting down, then the cross that closes the ad.
    closeLabel_->SetText(closable ? "\xE2\x9C\x95" : std::to_string(static_cast<int>(std::ceil(left))));
}

void AdPresenter::CloseInterstitial() {
    if (SceneObject* root = interstitial_.Get()) layer_.Close(root);
    // The state is cleared before the callback runs, so an owner that asks, or shows another ad
    // from inside it, finds no interstitial open.
    interstitial_ = nullptr;
    closeButton_ = nullptr;
    closeLabel_ = nullptr;
    shownPromotion_.clear();
    if (callbacks_.interstitialClosed) callbacks_.interstitialClosed();
}

// --- Rewarded video -------------------------------------------------------------------------------

void AdPresenter::ShowVideo(const AdPromotion& promotion, double now, double seconds) {
    Scene& scene = layer_.Contents();
    SceneObject* root = layer_.Open("RewardedVideoAd", [this] { EndVideo(AdOutcome::Skipped); });
    video_ = root;
    shownPromotion_ = promotion.name;
    videoStart_ = now;
    // The lower bound keeps the division in VideoProgress away from zero.
    videoSeconds_ = std::max(0.1, seconds);
    AddBackdrop(scene, root, style_.backdrop.WithAlpha(0.96f));
    SceneObject* card = AddElement(scene, root, "Card", {}, kCardSize);
    card->AddComponent<Image>(SpriteFactory::RoundedRect(kCardSize.x, kCardSize.y, 28.0f))->SetColor(style_.card);
    AddText(scene, card, "Tag", "REWARDED VIDEO", 18, true, style_.mutedInk, {-100.0f, 285.0f}, {220.0f, 30.0f},
            TextAlignment::Left);
    // Kept so that UpdateVideo can move and resize the picture.
    videoPicture_ = AddPromotionFace(scene, card, promotion, style_);
    AddButton(scene, card, "OpenAdLinkButton", "TAKE A LOOK", style_.track, style_.ink, {0.0f, -190.0f},
              {280.0f, 70.0f}, 24)
        ->AddClickHandler([this, url = promotion.url] { OpenLink(AdFormat::RewardedVideo, url); });
    AddButton(scene, card, "SkipVideoButton", "SKIP", style_.track, style_.ink, {165.0f, 275.0f}, {100.0f, 56.0f}, 22)
        ->AddClickHandler([this] { EndVideo(AdOutcome::Skipped); });
    SceneObject* track = AddElement(scene, card, "ProgressTrack", {0.0f, -265.0f}, {380.0f, 16.0f});
    track->AddComponent<Image>(SpriteFactory::RoundedRect(380.0f, 16.0f, 8.0f))->SetColor(style_.track);
    videoFill_ = AddElement(scene, track, "ProgressFill", {}, {380.0f, 16.0f})
                     ->AddComponent<Image>(SpriteFactory::RoundedRect(380.0f, 16.0f, 8.0f));
    videoFill_->SetColor(promotion.accent);
    videoFill_->SetFill(FillMethod::Horizontal);
    videoFill_->SetRaycastTarget(false);
    videoTime_ = AddText(scene, card, "RewardText", "", 20, false, style_.mutedInk, {0.0f, -295.0f}, {380.0f, 28.0f});
    // Sets the bar and the caption for the starting moment, before the first Update.
    UpdateVideo(now);
}

bool AdPresenter::VideoShown() const { return video_ && video_->ActiveInHierarchy(); }

double AdPresenter::VideoProgress(double now) const {
    if (!VideoShown()) return 0.0;
    // Clamped, so a late frame cannot overfill the bar: 31 s into a 30 s video still gives 1.
    return std::clamp((now - videoStart_) / videoSeconds_, 0.0, 1.0);
}

bool AdPresenter::EndVideo(AdOutcome outcome) {
    // This tests that the video exists, not that it is active, so a hidden one can be ended too.
    // Once the reference is cleared a second call returns false, which limits each video to one
    // videoEnded report.
    SceneObject* root = video_.Get();
    if (!root) return false;
    layer_.Close(root);
    video_ = nullptr;
    videoFill_ = nullptr;
    videoTime_ = nullptr;
    videoPicture_ = nullptr;
    shownPromotion_.clear();
    if (callbacks_.videoEnded) callbacks_.videoEnded(outcome);
    return true;
}

void AdPresenter::UpdateVideo(double now) {
    const double progress = VideoProgress(now);
    if (videoFill_) videoFill_->SetFillAmount(static_cast<float>(progress));
    if (videoTime_) {
        // Rounded up like the interstitial's countdown: 12.5 s into a 30 s video, 17.5 s remain
        // and the caption says 18.
        const int left = static_cast<int>(std::ceil(videoSeconds_ * (1.0 - progress)));
        videoTime_->SetText("Reward in " + std::to_string(left) + " s");
    }
    // The picture bobs and breathes while the "video" plays.
    if (auto* rect = videoPicture_ ? videoPicture_->GetComponent<RectTransform>() : nullptr) {
        // One turn of phase takes a second. The side swings between 202.4 and 237.6 at 0.9 cycles
        // a second, the sideways sway of ±12 takes two seconds and the bob of ±10 takes one. The
        // differing rates keep the motion from looking like one simple loop.
        const float phase = static_cast<float>(now - videoStart_) * 2.0f * kPi;
        const float side = 220.0f * (1.0f + 0.08f * std::sin(phase * 0.9f));
        rect->SetSizeDelta({side, side});
        rect->SetAnchoredPosition({12.0f * std::sin(phase * 0.5f), 110.0f + 10.0f * std::sin(phase)});
    }
}

// --- Every frame ----------------------------------------------------------------------------------

void AdPresenter::Update(double now) {
    if (InterstitialShown()) UpdateInterstitial(now);
    // A hidden video is neither drawn nor finished here, but its start time stays fixed, so the
    // hidden time counts once it is active again.
    if (!VideoShown()) return;
    UpdateVideo(now);
    // Comes after UpdateVideo so that the bar is filled before EndVideo drops the references to
    // it.
    if (now - videoStart_ >= videoSeconds_) EndVideo(AdOutcome::Finished);
}

void AdPresenter::OpenLink(AdFormat format, const std::string& url) {
    // Only reports the press; the ad stays open and opening the page is left to the owner.
    if (callbacks_.linkOpened) callbacks_.linkOpened(format, url);
}

}  // namespace platform
