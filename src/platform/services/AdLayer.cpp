/*
 * Runs one slot per ad format through loading, ready and failed, and shows what is ready through a
 * presenter. Load asks the provider on the worker; the answer returns through the main post queue
 * and is applied once its due time has passed, either on arrival or in BeginFrame. Events of a
 * show also go by worker and post queue, while loaded and failedToLoad are called directly from
 * Apply. Tasks posted to the main queue carry a weak pointer to alive_ and do nothing once the
 * layer is gone.
 */
#include "platform/services/AdLayer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/PostQueue.h"
#include "platform/services/UrlOpener.h"

namespace platform {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedVideo: return "rewardedVideo";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "banner";
}

const char* AdOutcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Failed: return "failed";
        case AdOutcome::Skipped: return "skipped";
        case AdOutcome::Finished: return "finished";
    }
    return "failed";
}

AdLayer::AdLayer(std::unique_ptr<AdProvider> provider, Settings settings)
    : provider_(std::move(provider)), settings_(settings) {}

// The worker goes before the other members because its tasks use this and a raw pointer to the
// provider.
AdLayer::~AdLayer() { worker_.reset(); }

AdLayer* AdLayer::Current() { return Engine::Exists() ? Engine::Current().Module<AdLayer>() : nullptr; }

double AdLayer::Now() { return Engine::Exists() ? Engine::Current().UnscaledTime() : 0.0; }

void AdLayer::SetPromotions(std::vector<AdPromotion> promotions) {
    promotions_ = std::move(promotions);
    // Starts the rotation again at the first entry of the new list.
    nextPromotion_ = 0;
}

// Sends a listener call through the worker and then the main post queue. The weak pointer is
// tested just before delivery, because the layer can be destroyed while the call is waiting.
void AdLayer::Emit(std::function<void()> deliver) {
    worker_->Run([alive = std::weak_ptr<int>(alive_), deliver = std::move(deliver)] {
        PostQueue::Main().Post([alive, deliver] {
            if (!alive.expired()) deliver();
        });
    });
}

// --- Loading --------------------------------------------------------------------------------------

void AdLayer::Load(AdFormat format) {
    Slot& slot = SlotOf(format);
    // An empty or failed slot passes, so an explicit Load after a failure does not wait for the
    // retry time.
    if (slot.state == SlotState::Loading || slot.state == SlotState::Ready) return;
    slot.state = SlotState::Loading;
    // The number lets OnAnswer tell this load's answer from one that belongs to an earlier load.
    slot.request = ++nextRequest_;
    slot.answer.reset();
    // The earliest time the answer may take effect. A load at 10 s with 2 load seconds holds an
    // answer that arrives at 10.1 s until 12 s; a negative duration counts as 0.
    slot.dueAt = Now() + std::max(0.0, provider_->LoadSeconds(format));
    // The provider is asked off the frame thread; its answer comes back through the post queue.
    worker_->Run(
        [this, alive = std::weak_ptr<int>(alive_), provider = provider_.get(), format, request = slot.request] {
            AdAnswer answer = provider->Answer(format);
            PostQueue::Main().Post([this, alive, format, request, answer = std::move(answer)] {
                if (!alive.expired()) OnAnswer(format, request, answer);
            });
        });
}

bool AdLayer::IsReady(AdFormat format) const { return SlotOf(format).state == SlotState::Ready; }

bool AdLayer::IsLoading(AdFormat format) const { return SlotOf(format).state == SlotState::Loading; }

void AdLayer::OnAnswer(AdFormat format, std::uint64_t request, AdAnswer answer) {
    Slot& slot = SlotOf(format);
    if (slot.state != SlotState::Loading || slot.request != request) return;  // an answer nobody waits for
    slot.answer = std::move(answer);
    // Tried at once, so an answer that arrives after its due time need not wait for the next
    // BeginFrame.
    ApplyDueAnswers(Now());
}

void AdLayer::ApplyDueAnswers(double now) {
    for (int i = 0; i < kAdFormatCount; ++i) {
        Slot& slot = slots_[i];
        if (slot.state == SlotState::Loading && slot.answer && now >= slot.dueAt) {
            // Copied out and cleared first, because Apply calls the listener, which may call Load
            // for the same format and so reset slot.answer.
            const AdAnswer answer = *slot.answer;
            slot.answer.reset();
            Apply(static_cast<AdFormat>(i), slot, answer, now);
        }
    }
}

void AdLayer::Apply(AdFormat format, Slot& slot, const AdAnswer& answer, double now) {
    if (answer.filled) {
        // The state is set before the listener is told, so a loaded handler that asks IsReady gets
        // true and can show the ad straight away.
        slot.state = SlotState::Ready;
        slot.backoff = kFirstRetrySeconds;
        if (listener_.loaded) listener_.loaded(format);
        if (format == AdFormat::Banner) PresentBannerIfWanted();
        return;
    }
    slot.state = SlotState::Failed;
    // Waits for the current backoff, then doubles it for the next failure up to
    // kLongestRetrySeconds. With a backoff of 5, a failure at 100 s is retried from 105 s and the
    // next wait is 10, if the cap allows it. A filled answer sets it back to kFirstRetrySeconds.
    slot.retryAt = now + slot.backoff;
    slot.backoff = std::min(slot.backoff * 2.0, kLongestRetrySeconds);
    if (listener_.failedToLoad) listener_.failedToLoad(format, answer.message);
}

// A failed format is retried without anyone asking again, and each retry is a new request with its
// own due time.
void AdLayer::RetryFailedLoads(double now) {
    for (int i = 0; i < kAdFormatCount; ++i) {
        if (slots_[i].state == SlotState::Failed && now >= slots_[i].retryAt) {
            slots_[i].state = SlotState::Empty;
            Load(static_cast<AdFormat>(i));
        }
    }
}

// --- Showing --------------------------------------------------------------------------------------

AdPresenter* AdLayer::Presenter() {
    if (presenter_) return presenter_.get();
    OverlayLayer* overlays = OverlayLayer::Current();
    if (!overlays) return nullptr;
    presenter_ = std::make_unique<AdPresenter>(
        *overlays, settings_.style,
        AdPresenter::Callbacks{[this] { OnInterstitialClosed(); }, [this](AdOutcome outcome) { OnVideoEnded(outcome); },
                               [this](AdFormat format, const std::string& url) { OnLinkOpened(format, url); }});
    return presenter_.get();
}

AdPromotion AdLayer::NextPromotion() {
    if (promotions_.empty())
        return {"provider", "Vellix", "An ad from " + provider_->Name(), nullptr, Rgba::White(), Rgba::White(), ""};
    // The counter is shared by all formats and wraps by the list size: with three promotions,
    // successive shows take 0, 1, 2, 0.
    const AdPromotion& promotion = promotions_[nextPromotion_ % promotions_.size()];
    ++nextPromotion_;
    return promotion;
}

void AdLayer::ShowBanner(AdBannerPlace place) {
    // The wish is recorded before loading, so that Apply can present the banner when the load
    // fills later.
    bannerWanted_ = true;
    bannerPlace_ = place;
    if (IsReady(AdFormat::Banner)) PresentBannerIfWanted();
    else Load(AdFormat::Banner);
}

void AdLayer::PresentBannerIfWanted() {
    AdPresenter* presenter = Presenter();
    // Checks the wish again, since HideBanner may have been called while the banner was loading.
    if (!bannerWanted_ || !presenter || presenter->BannerShown()) return;
    presenter->ShowBanner(NextPromotion(), bannerPlace_);
}

void AdLayer::HideBanner() {
    // The slot is left as it is, so once a banner is ready a later ShowBanner presents it without
    // a new load.
    bannerWanted_ = false;
    if (presenter_) presenter_->HideBanner();
}

bool AdLayer::BannerVisible() const { return presenter_ && presenter_->BannerShown(); }

bool AdLayer::ShowInterstitial() {
    AdPresenter* presenter = Presenter();
    // Only one full-screen ad may be up at a time, so a running video blocks this as well.
    if (!IsReady(AdFormat::Interstitial) || !presenter || presenter->InterstitialShown() || presenter->VideoShown()) {
        return false;
    }
    // A load is good for one show; the caller has to call Load before the next.
    SlotOf(AdFormat::Interstitial).state = SlotState::Empty;
    presenter->ShowInterstitial(NextPromotion(), Now(), settings_.closeButtonSeconds);
    Emit([this] {
        if (listener_.opened) listener_.opened(AdFormat::Interstitial);
    });
    return true;
}

// When this returns false, onResult is dropped and will not be called. When it returns true, the
// outcome comes later through DeliverResult.
bool AdLayer::ShowRewardedVideo(ResultCallback onResult) {
    AdPresenter* presenter = Presenter();
    if (!IsReady(AdFormat::RewardedVideo) || !presenter || presenter->InterstitialShown() || presenter->VideoShown()) {
        return false;
    }
    SlotOf(AdFormat::RewardedVideo).state = SlotState::Empty;
    const std::uint64_t show = ++nextShow_;
    // Stored under its own show number before anything can report, so that DeliverResult finds the
    // callback.
    awaitingResult_[show] = std::move(onResult);
    Emit([this] {
        if (listener_.opened) listener_.opened(AdFormat::RewardedVideo);
        if (listener_.started) listener_.started(AdFormat::RewardedVideo);
    });
    // A failing show still returns true: the ad was used up and the caller learns of the failure
    // through onResult.
    if (provider_->ShowFails()) {
        ReportResult(show, AdOutcome::Failed);
        return true;
    }
    videoShow_ = show;
    presenter->ShowVideo(NextPromotion(), Now(), provider_->VideoSeconds());
    return true;
}

bool AdLayer::EndVideo(AdOutcome outcome) { return presenter_ && presenter_->EndVideo(outcome); }

void AdLayer::OnVideoEnded(AdOutcome outcome) {
    const std::uint64_t show = videoShow_;
    videoShow_ = 0;
    // The result comes back from the worker, as a network's would.
    worker_->Run([this, show, outcome] { ReportResult(show, outcome); });
}

// Called from the frame thread for a failed show and from the worker for an ended video, so it
// only posts and leaves awaitingResult_ and the listener to the main queue.
void AdLayer::ReportResult(std::uint64_t show, AdOutcome outcome) {
    PostQueue::Main().Post([this, alive = std::weak_ptr<int>(alive_), show, outcome] {
        if (!alive.expired()) DeliverResult(show, outcome);
    });
}

void AdLayer::DeliverResult(std::uint64_t show, AdOutcome outcome) {
    const auto found = awaitingResult_.find(show);
    if (found == awaitingResult_.end()) return;  // already reported: a video pays once
    ResultCallback onResult = std::move(found->second);
    // Erased before the callbacks run, so that one of them can start another video and a second
    // report for this show finds nothing. The closed event comes before the result.
    awaitingResult_.erase(found);
    if (listener_.closed) listener_.closed(AdFormat::RewardedVideo);
    if (onResult) onResult(outcome);
}

void AdLayer::OnInterstitialClosed() {
    Emit([this] {
        if (listener_.closed) listener_.closed(AdFormat::Interstitial);
    });
}

void AdLayer::OnLinkOpened(AdFormat format, const std::string& url) {
    // The listener hears of leaving the application only if the link was opened.
    if (!UrlOpener::Open(url)) return;
    Emit([this, format] {
        if (listener_.leftApplication) listener_.leftApplication(format);
    });
}

std::optional<AdLayer::Showing> AdLayer::ShowingNow() const {
    if (!presenter_) return std::nullopt;
    const double now = Now();
    // At most one of the two is up, as the show methods refuse otherwise; the time that does not
    // apply is given as 0.
    if (presenter_->InterstitialShown()) {
        return Showing{AdFormat::Interstitial, presenter_->ShownPromotion(), presenter_->CloseIn(now), 0.0};
    }
    if (presenter_->VideoShown()) {
        return Showing{AdFormat::RewardedVideo, presenter_->ShownPromotion(), 0.0, presenter_->VideoProgress(now)};
    }
    return std::nullopt;
}

// --- Every frame ----------------------------------------------------------------------------------

void AdLayer::BeginFrame(Engine& engine) {
    const double now = engine.UnscaledTime();
    // Makes sure the worker has finished its tasks before the frame goes on; answers it posted
    // still have to come through the post queue.
    if (settings_.waitForWorker) worker_->WaitIdle();
    // Answers go before retries, so a failure applied now gets its retry time from this same
    // frame's clock.
    ApplyDueAnswers(now);
    RetryFailedLoads(now);
    if (presenter_) presenter_->Update(now);
}

}  // namespace platform
