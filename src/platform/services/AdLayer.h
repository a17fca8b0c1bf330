#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/EngineModule.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/AdProvider.h"
#include "platform/services/AdTypes.h"
#include "platform/services/AdWorker.h"

namespace platform {

/// The desktop's ad layer, the part an ad SDK plays on a phone: it loads banners, interstitials
/// and rewarded videos from its provider, says whether one is ready, shows them on the overlay
/// layer and reports what happened.
///
/// The provider is asked on the layer's worker thread, and every event (loaded, failed to load,
/// opened, started, closed, left the application, a video's result) comes back from that thread
/// through the main post queue, so the game hears of them only on the frame thread, at frame step
/// 1 of a later frame. A load's answer is held back until its load time (game seconds, unscaled)
/// has passed. A load that failed is tried again after 15 s, then after twice as long each time,
/// at most every 5 minutes; a load that succeeds starts the back-off over.
///
/// Add it with the simulation modules, before the services module: at its frame step 1 it ticks
/// the ads' countdowns and, when asked to (headless runs and tests), waits for its worker so that
/// the answers of the last frame are drained in this one.
class AdLayer : public EngineModule {
public:
    struct Settings {
        /// Seconds before an interstitial's close button can be pressed.
        double closeButtonSeconds = 5.0;
        /// Wait for the worker at every frame (same run for the same seed).
        bool waitForWorker = false;
        AdStyle style;
    };
    /// What the layer tells the game, always on the frame thread. Every member may be empty.
    struct Listener {
        std::function<void(AdFormat)> loaded;
        std::function<void(AdFormat, const std::string& message)> failedToLoad;
        std::function<void(AdFormat)> opened;
        std::function<void(AdFormat)> started;
        std::function<void(AdFormat)> closed;
        std::function<void(AdFormat)> leftApplication;
    };
    /// A rewarded video's result, called once per video shown.
    using ResultCallback = std::function<void(AdOutcome)>;
    /// What a full-screen ad shows now.
    struct Showing {
        AdFormat format;
        std::string promotion;
        double closeIn = 0.0;   ///< interstitial: seconds until it can be closed
        double progress = 0.0;  ///< video: how far it has run, 0..1
    };

    static constexpr double kFirstRetrySeconds = 15.0;
    static constexpr double kLongestRetrySeconds = 300.0;

    AdLayer(std::unique_ptr<AdProvider> provider, Settings settings);
    /// Stops the worker; answers still on their way are dropped.
    ~AdLayer() override;

    /// The ad layer of the running engine, or null when it has none (ads off).
    static AdLayer* Current();

    AdProvider& Provider() { return *provider_; }
    void SetListener(Listener listener) { listener_ = std::move(listener); }
    /// What the ads promote; served in turn. Without any, a plain card of the provider is shown.
    void SetPromotions(std::vector<AdPromotion> promotions);
    void SetCloseButtonSeconds(double seconds) { settings_.closeButtonSeconds = seconds; }

    /// Starts loading an ad of that format unless one is loading or ready.
    void Load(AdFormat format);
    bool IsReady(AdFormat format) const;
    bool IsLoading(AdFormat format) const;

    /// Shows the banner at place once one has loaded (starting a load if none is ready).
    void ShowBanner(AdBannerPlace place);
    void HideBanner();
    bool BannerVisible() const;
    /// Shows the loaded interstitial; false, showing nothing, when none has loaded.
    bool ShowInterstitial();
    /// Shows the loaded rewarded video; onResult is called once with its outcome. False, and no
    /// call, when none is ready.
    bool ShowRewardedVideo(ResultCallback onResult);
    /// Ends the video showing now with outcome (scripts; a failure of the player's device); true
    /// when one was showing.
    bool EndVideo(AdOutcome outcome);
    /// Reports the result of video show (the number it got when shown) from any thread; only the
    /// first report of a show counts.
    void ReportResult(std::uint64_t show, AdOutcome outcome);

    std::optional<Showing> ShowingNow() const;
    /// Blocks until the worker has answered everything asked so far.
    void WaitForWorker() { worker_->WaitIdle(); }

    void BeginFrame(Engine& engine) override;

private:
    enum class SlotState { Empty, Loading, Ready, Failed };
    struct Slot {
        SlotState state = SlotState::Empty;
        std::uint64_t request = 0;  ///< the load being waited for
        std::optional<AdAnswer> answer;
        double dueAt = 0.0;  ///< when the answer may be used
        double retryAt = 0.0;
        double backoff = kFirstRetrySeconds;
    };

    Slot& SlotOf(AdFormat format) { return slots_[static_cast<int>(format)]; }
    const Slot& SlotOf(AdFormat format) const { return slots_[static_cast<int>(format)]; }
    static double Now();
    /// Runs deliver on the frame thread after a round through the worker, as an SDK's event.
    void Emit(std::function<void()> deliver);
    void OnAnswer(AdFormat format, std::uint64_t request, AdAnswer answer);
    void ApplyDueAnswers(double now);
    void Apply(AdFormat format, Slot& slot, const AdAnswer& answer, double now);
    void RetryFailedLoads(double now);
    void PresentBannerIfWanted();
    void DeliverResult(std::uint64_t show, AdOutcome outcome);
    AdPromotion NextPromotion();
    AdPresenter* Presenter();
    void OnInterstitialClosed();
    void OnVideoEnded(AdOutcome outcome);
    void OnLinkOpened(AdFormat format, const std::string& url);

    std::unique_ptr<AdProvider> provider_;
    Settings settings_;
    Listener listener_;
    std::vector<AdPromotion> promotions_;
    std::size_t nextPromotion_ = 0;
    std::array<Slot, kAdFormatCount> slots_;
    std::uint64_t nextRequest_ = 0;
    std::uint64_t nextShow_ = 0;
    std::uint64_t videoShow_ = 0;  ///< the show of the video on screen, 0 when none
    std::map<std::uint64_t, ResultCallback> awaitingResult_;
    bool bannerWanted_ = false;
    AdBannerPlace bannerPlace_ = AdBannerPlace::Bottom;
    std::unique_ptr<AdPresenter> presenter_;
    /// Lives as long as the layer; posted callbacks check it before they touch the layer.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    /// Declared last: destroyed first, so no task runs against a half-destroyed layer.
    std::unique_ptr<AdWorker> worker_ = std::make_unique<AdWorker>();
};

}  // namespace platform
