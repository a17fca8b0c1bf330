/*
 * Exercises the ad layer against a scriptable provider: loading, showing, closing, results and
 * retries. The provider's answers pass from a worker through a queue that a frame drains, so the
 * tests alternate between waiting for the worker and running frames. Results may be reported from
 * other threads, but the caller's callback must run once and on the frame thread. Delays are
 * counted in engine time, which lets long waits pass in a loop of frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/render/OffscreenScene.h"
#include "platform/services/AdLayer.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/PostQueue.h"
#include "platform/services/ServicesModule.h"
#include "platform/services/TestAdProvider.h"
#include "platform/ui/Button.h"

namespace platform {
namespace {

/// An engine with the services and an ad layer on the scriptable provider, loads answered
/// without delay unless a test sets one.
class AdLayerTest : public ::testing::Test {
protected:
    AdLayerTest() {
        services = scene.GetEngine().AddModule(std::make_unique<ServicesModule>());
        auto provider = std::make_unique<TestAdProvider>();
        provider->SetLoadSeconds(0.0);
        // Taken before the provider is moved into the layer, which owns it from then on; the
        // pointer lets tests go on scripting it.
        test = provider.get();
        AdLayer::Settings settings;
        // The countdown that the interstitial test waits out with its 2.1 seconds.
        settings.closeButtonSeconds = 2.0;
        layer = scene.GetEngine().AddModule(std::make_unique<AdLayer>(std::move(provider), settings));
        AdLayer::Listener listener;
        listener.failedToLoad = [this](AdFormat, const std::string&) { ++failures; };
        listener.opened = [this](AdFormat) { openedThread = std::this_thread::get_id(); };
        layer->SetListener(listener);
    }

    /// Lets the worker answer and the frame thread take the answers in.
    void Settle(int frames = 2) {
        // The worker comes first: its answer has to be in the queue before the frame that takes it
        // in. Repeating the pair lets work asked for in one frame be answered by the next.
        for (int i = 0; i < frames; ++i) {
            layer->WaitForWorker();
            scene.GetEngine().RunFrames(1);
        }
    }
    void RunSeconds(double seconds) { scene.GetEngine().RunSeconds(seconds); }

    // Holds the engine, and with it the modules that the pointers below merely refer to.
    testing::OffscreenScene scene;
    ServicesModule* services = nullptr;
    TestAdProvider* test = nullptr;
    AdLayer* layer = nullptr;
    int failures = 0;
    std::thread::id openedThread;
};

TEST_F(AdLayerTest, AVideoResultReportedFromManyThreadsIsDeliveredOnceOnTheFrameThread) {
    layer->Load(AdFormat::RewardedVideo);
    Settle();
    ASSERT_TRUE(layer->IsReady(AdFormat::RewardedVideo));
    std::atomic<int> results{0};
    std::thread::id resultThread;
    ASSERT_TRUE(layer->ShowRewardedVideo([&](AdOutcome outcome) {
        EXPECT_EQ(outcome, AdOutcome::Finished);
        resultThread = std::this_thread::get_id();
        ++results;
    }));
    // An SDK that reports its result again and again, from threads of its own, while frames run.
    std::vector<std::thread> reporters;
    // Two hundred reports of the same result, racing with the twenty frames below; a single one
    // may reach the callback.
    for (int t = 0; t < 4; ++t) {
        reporters.emplace_back([this] {
            for (int i = 0; i < 50; ++i) layer->ReportResult(1, AdOutcome::Finished);
        });
    }
    for (int frame = 0; frame < 20; ++frame) scene.GetEngine().RunFrames(1);
    for (std::thread& reporter : reporters) reporter.join();
    // Drains whatever was reported after the last of those frames. Without it a duplicate could
    // still sit in the queue while the count reads 1.
    Settle(3);
    EXPECT_EQ(results.load(), 1);
    EXPECT_EQ(resultThread, std::this_thread::get_id());
    EXPECT_EQ(openedThread, std::this_thread::get_id());
}

TEST_F(AdLayerTest, AnAnswerIsHeldUntilItsLoadTimeAndComesThroughThePostQueue) {
    test->SetLoadSeconds(1.0);
    layer->Load(AdFormat::Interstitial);
    // The worker is done by now, but no frame has run, so the layer cannot know of any answer yet.
    layer->WaitForWorker();
    EXPECT_FALSE(layer->IsReady(AdFormat::Interstitial)) << "nothing reaches the layer before a frame drains it";
    // Two frames are far less than the one-second load time, so the answer is taken in but held
    // back.
    Settle();
    EXPECT_FALSE(layer->IsReady(AdFormat::Interstitial));
    RunSeconds(1.0);
    EXPECT_TRUE(layer->IsReady(AdFormat::Interstitial));
}

TEST_F(AdLayerTest, OnlyALoadedInterstitialShowsAndItClosesOnlyAfterItsCountdown) {
    // With nothing loaded, showing is refused.
    EXPECT_FALSE(layer->ShowInterstitial());
    layer->Load(AdFormat::Interstitial);
    Settle();
    ASSERT_TRUE(layer->ShowInterstitial());
    Settle();
    // The close button exists from the start but cannot be pressed until the countdown ends.
    Button* close = services->Overlays().Contents().Find("CloseAdButton")->GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->Pressable());
    // Escape does nothing while the countdown runs ...
    Input::QueueKeyDown(Key::Escape);
    Input::QueueKeyUp(Key::Escape);
    Settle();
    ASSERT_TRUE(layer->ShowingNow());
    // Only a few frames of the two seconds have gone, so more than one second must remain.
    EXPECT_GT(layer->ShowingNow()->closeIn, 1.0);
    // ... and closes the ad once it has run out.
    RunSeconds(2.1);
    EXPECT_TRUE(close->Pressable());
    Input::QueueKeyDown(Key::Escape);
    Input::QueueKeyUp(Key::Escape);
    Settle();
    EXPECT_FALSE(layer->ShowingNow());
}

TEST_F(AdLayerTest, AVideoFinishesOnlyWhenItRunsToItsEnd) {
    struct Case {
        const char* name;
        bool skip;
        AdOutcome expected;
    };
    for (const Case& c :
         {Case{"run to its end", false, AdOutcome::Finished}, Case{"skipped", true, AdOutcome::Skipped}}) {
        SCOPED_TRACE(c.name);
        // Half a second in, there is no outcome yet; with 0.6 s more the total of 1.1 s is past
        // the end of the video.
        test->SetVideoSeconds(1.0);
        layer->Load(AdFormat::RewardedVideo);
        Settle();
        std::vector<AdOutcome> outcomes;
        ASSERT_TRUE(layer->ShowRewardedVideo([&](AdOutcome outcome) { outcomes.push_back(outcome); }));
        RunSeconds(0.5);
        EXPECT_TRUE(outcomes.empty());
        if (c.skip) {
            EXPECT_TRUE(layer->EndVideo(AdOutcome::Skipped));
        }
        RunSeconds(0.6);
        Settle();
        // Comparing with a one-element list also shows that a skipped video does not report a
        // second outcome when its natural end passes.
        EXPECT_EQ(outcomes, std::vector<AdOutcome>{c.expected});
        EXPECT_FALSE(layer->ShowingNow());
    }
}

TEST_F(AdLayerTest, AFailedLoadIsRetriedWithABackOffThatStopsGrowingAtFiveMinutes) {
    // Quarter-second frames: twenty minutes of waiting in a few thousand frames.
    scene.GetEngine().SetFixedFrameStep(0.25f);
    std::vector<double> failedAt;
    AdLayer::Listener listener;
    listener.failedToLoad = [&](AdFormat, const std::string&) { failedAt.push_back(scene.GetEngine().UnscaledTime()); };
    // Replaces the fixture's listener, so failures are noted by time here and the fixture's
    // counter stands still.
    layer->SetListener(listener);
    test->SetFill(false);
    layer->Load(AdFormat::RewardedVideo);
    Settle();
    ASSERT_EQ(failedAt.size(), 1u);
    // Each retry comes that long after the failure before it.
    const double gaps[] = {15, 30, 60, 120, 240, 300, 300};
    for (double gap : gaps) {
        const std::size_t before = failedAt.size();
        const double last = failedAt.back();
        // Runs to one second before the retry is due, measured from the last failure and not from
        // now, so that frames spent settling do not add up. The 1.5 seconds that follow then cross
        // the due time.
        RunSeconds(last + gap - 1.0 - scene.GetEngine().UnscaledTime());
        EXPECT_EQ(failedAt.size(), before) << "retried before the gap of " << gap;
        RunSeconds(1.5);
        Settle();
        ASSERT_EQ(failedAt.size(), before + 1) << "no retry after the gap of " << gap;
    }
    // Once the provider fills again, the next retry loads the video.
    test->SetFill(true);
    // Just over the longest gap of 300 seconds, so one retry is certain to fall within it.
    RunSeconds(301.0);
    Settle();
    EXPECT_TRUE(layer->IsReady(AdFormat::RewardedVideo));
}

}  // namespace
}  // namespace platform
