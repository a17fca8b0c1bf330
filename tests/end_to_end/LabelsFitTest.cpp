#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ScenarioRunner.h"
#include "game/art/GameSprites.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/GameScene.h"
#include "game/services/FBLikeToUnlock.h"
#include "game/services/RateUsPopup.h"
#include "game/services/ShareManager.h"
#include "game/shop/ShopHandler.h"
#include "game/shop/ShopItem.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/audio/AudioModule.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/FramePainter.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteFactory.h"
#include "platform/services/AdLayer.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/TestAdProvider.h"
#include "platform/window/HeadlessDriver.h"
#include "end_to_end/PrivateFolderTest.h"
#include "support/ScopedEnvironment.h"

namespace vellix {
namespace {

using platform::FramePainter;

/// The whole game drawn headless at one screen size, taken through every screen, overlay and
/// dialog a player can reach, with the texts of each frame recorded as they are drawn.
class LabelsFitTest : public testing::PrivateFolderTest {
protected:
    void Open(int width, int height) {
        auto prefs = std::make_unique<platform::MemoryPrefsStore>();
        prefs->SetInt("TUTORIALSHOWN", 1);  // opened by its button below
        platform::Prefs::Use(std::move(prefs));
        platform::SettingsFile::Use(platform::SettingsFile(""));
        platform::ScoreTable::Use(platform::ScoreTable::InMemory());
        platform::DataDirectory::Use(folder_);
        width_ = static_cast<float>(width);
        driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{width, height, true});
        platform::EngineSetup setup;
        setup.buildScene = &GameScene::Build;
        setup.prepareArt = [] {
            GameSprites::GenerateAll();
            platform::SpriteFactory::SoftDot();
        };
        setup.addSimulation = [](platform::Engine& engine) {
            engine.AddModule(std::make_unique<platform::PhysicsModule>());
            engine.AddModule(std::make_unique<platform::AudioModule>(platform::AudioOutput::Silent));
            platform::AdLayer::Settings ads;
            ads.closeButtonSeconds = 0.0;
            ads.waitForWorker = true;
            engine.AddModule(std::make_unique<platform::AdLayer>(std::make_unique<platform::TestAdProvider>(), ads));
        };
        driver_->Start(setup);
        Painter().SetRecordingTexts(true);
    }
    void TearDown() override {
        driver_.reset();
        PrivateFolderTest::TearDown();
    }

    FramePainter& Painter() { return driver_->GetEngine().Module<platform::RenderModule>()->Painter(); }
    void Run(double seconds) { driver_->RunSeconds(seconds); }
    void Click(const std::string& name) {
        ASSERT_TRUE(ScenarioRunner::ClickObjectNamed(name)) << name;
        Run(0.8);  // the press, the release and whatever opens settling in
    }

    /// Every label of the frame just drawn lies inside the width it was given and on the screen.
    void ExpectEveryLabelFits(const std::string& where) {
        SCOPED_TRACE(where);
        Run(1.0 / 60.0);
        int labels = 0;
        for (const FramePainter::DrawnText& drawn : Painter().DrawnTexts()) {
            if (drawn.maxWidth >= FramePainter::kNoWidthLimit) continue;  // world texts go with the field
            ++labels;
            EXPECT_LE(drawn.width, drawn.maxWidth + 1.0f) << '"' << drawn.text << "\" at " << drawn.pixelSize << " px";
            EXPECT_GE(drawn.left, -0.5f) << '"' << drawn.text << "\" is cut at the left edge";
            EXPECT_LE(drawn.left + drawn.width, width_ + 0.5f) << '"' << drawn.text << "\" is cut at the right edge";
        }
        EXPECT_GT(labels, 0) << "nothing was drawn";
    }

    /// Each promotion in turn as an interstitial and as a rewarded video.
    void ExpectEveryAdCardFits(int promotions) {
        platform::AdLayer& ads = *platform::AdLayer::Current();
        ads.SetCloseButtonSeconds(0.0);
        for (int i = 0; i < promotions; ++i) {
            ads.Load(platform::AdFormat::Interstitial);
            for (int wait = 0; wait < 60 && !ads.IsReady(platform::AdFormat::Interstitial); ++wait) Run(0.1);
            ASSERT_TRUE(ads.ShowInterstitial());
            Run(0.8);
            ExpectEveryLabelFits("interstitial " + std::to_string(i));
            ASSERT_TRUE(ScenarioRunner::ClickObjectNamed("CloseAdButton"));
            Run(0.5);
            ads.Load(platform::AdFormat::RewardedVideo);
            for (int wait = 0; wait < 60 && !ads.IsReady(platform::AdFormat::RewardedVideo); ++wait) Run(0.1);
            ASSERT_TRUE(ads.ShowRewardedVideo([](platform::AdOutcome) {}));
            Run(0.8);
            ExpectEveryLabelFits("rewarded video " + std::to_string(i));
            ads.EndVideo(platform::AdOutcome::Skipped);
            Run(0.5);
        }
    }

    /// Drags the shop's strip by one long swipe to the left.
    void Swipe() {
        platform::Input::QueuePointerDown({width_ * 0.85f, width_ * 0.9f});
        Run(1.0 / 60.0);
        for (int step = 1; step <= 10; ++step) {
            platform::Input::QueuePointerMove({width_ * (0.85f - 0.07f * static_cast<float>(step)), width_ * 0.9f});
            Run(1.0 / 60.0);
        }
        platform::Input::QueuePointerUp({width_ * 0.15f, width_ * 0.9f});
        Run(1.0);
    }

    testkit::ScopedEnvironment pictures_{"XDG_PICTURES_DIR", (folder_ / "Pictures").string()};
    std::unique_ptr<platform::HeadlessDriver> driver_;
    float width_ = 0.0f;
};

// A text too wide for its place is drawn smaller (or broken into lines by its screen), never cut
// by the window's edges or run past its card: at the smallest window (a quarter of the default
// size) and at the default one.
TEST_F(LabelsFitTest, EveryLabelFitsItsPlaceOnEveryScreen) {
    for (const auto& [width, height] : {std::pair{135, 240}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Open(width, height);
        Run(1.0);
        ExpectEveryLabelFits("menu");
        Click("SettingsButton");
        ExpectEveryLabelFits("settings");
        Click("CloseSettingsButton");
        ExpectEveryAdCardFits(4);
        RateUsPopup::instance->Show();
        Run(0.5);
        ExpectEveryLabelFits("rate dialog");
        Click("LaterDialogButton");
        Click("PlayButton");
        ExpectEveryLabelFits("in play");
        Click("PauseButton");
        ExpectEveryLabelFits("pause");
        Click("CloseButton");
        Click("TutorialButton");
        ExpectEveryLabelFits("tutorial");
        Click("CloseButton");
        VellixGameManager::instance->GameOver(0.0f);
        Run(1.0);
        ExpectEveryLabelFits("second chance");
        Click("GameOverButton");
        Run(6.0);  // past the interstitial, if one came
        ScenarioRunner::ClickObjectNamed("CloseAdButton");
        Run(1.0);
        ExpectEveryLabelFits("game over");
        Click("LeaderboardButton");
        ExpectEveryLabelFits("leaderboard");
        Click("CloseLeaderboardButton");
        Click("ShareButton");
        ExpectEveryLabelFits("share panel");
        Click("CloseShareButton");
        Click("BallShopButton");
        ExpectEveryLabelFits("shop");
        const auto selected = [] { return ShopHandler::instance->selectedItem.Get(); };
        for (int swipe = 0; swipe < 30 && selected() && selected()->Owner().Name() != SkinCatalogue().back().name;
             ++swipe) {
            Swipe();
        }
        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(selected()->Owner().Name(), SkinCatalogue().back().name) << "the strip's end, with the longest name";
        ExpectEveryLabelFits("shop, last skin");
        driver_.reset();
    }
}

}  // namespace
}  // namespace vellix
