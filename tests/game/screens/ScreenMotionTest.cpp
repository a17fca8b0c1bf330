/*
 * Checks how the screens move: that their buttons become usable in time after an entrance, and
 * that repeated showing and hiding does not wear away the menu's layout. The first test walks a
 * table of screens, opens each from a fresh load, and probes its buttons with the pointer hit
 * test. The second takes a snapshot of the resting values held by the menu's effects, interrupts
 * the animations at varied moments, and compares a second snapshot with the first.
 */
#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/feedback/ConstantMoveLateral.h"
#include "game/services/LikeUsButton.h"
#include "game/screens/GUIManager.h"
#include "game/screens/effects/Enlarge.h"
#include "game/screens/effects/GUICanvas.h"
#include "game/screens/effects/GUIElement.h"
#include "game/screens/effects/Pulsate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace vellix::testing {
namespace {

using platform::SceneObject;

struct ScreenButtons {
    const char* screen;
    ScreensFixture::Stage stage;
    std::function<void(ScreensFixture&)> open;  ///< after reaching the stage; may be empty
    std::vector<std::string> buttons;
};

class ScreenMotionTest : public ScreensFixture {};

// Each screen is opened the way a player opens it; every one of its buttons must then settle
// within its entrance time plus two frames (WaitUntilSettled checks it) and take the pointer at
// its centre. The pause and tutorial screens freeze the game before they show, so this also
// holds them to animating on unscaled time.
TEST_F(ScreenMotionTest, EveryButtonOfEveryScreenTakesThePointerWithinItsEntranceTime) {
    using Stage = ScreensFixture::Stage;
    const std::vector<ScreenButtons> table{
        {"MainMenuGUI", Stage::Menu, nullptr, {"PlayButton", "ShopButton", "RateButton", "QuitButton", "LikeButton"}},
        {"InGameGUI", Stage::Run, nullptr, {"TutorialButton", "PauseButton"}},
        {"PauseGUI", Stage::Paused, nullptr, {"CloseButton", "HomeButton", "SoundButton"}},
        {"TutorialGUI", Stage::Tutorial, nullptr, {"HomeButton", "CloseButton", "SoundButton"}},
        {"GameOverGUI",
         Stage::GameOver,
         [](ScreensFixture& fixture) {
             // The coin button is offered only while a video is ready, and the screen notices that
             // during a frame. Without both lines the row's GetCoinButton would not be there to
             // find.
             ScriptedRewardedVideos::videoReady = true;
             fixture.RunFrames(1);
         },
         {"PlayButton", "GetCoinButton", "BallShopButton", "LeaderboardButton", "ShareButton"}},
        {"OneMoreChanceGUI",
         Stage::Run,
         [](ScreensFixture& fixture) {
             GUIManager::instance->ShowOneMoreChanceGUI();
             fixture.RunFrames(1);
         },
         {"OneMoreChanceButton", "GameOverButton"}},
        {"ShopGUI",
         Stage::Menu,
         [](ScreensFixture& fixture) { fixture.Click("ShopButton"); },
         {"ShopPlayButton", "BackButton"}},
    };
    for (const ScreenButtons& row : table) {
        SCOPED_TRACE(row.screen);
        Load();
        Reach(row.stage);
        // The opener is null for screens that the stage itself already shows, and calling an empty
        // std::function would throw.
        if (row.open) row.open(*this);
        ASSERT_TRUE(Showing(row.screen));
        for (const std::string& name : row.buttons) {
            SCOPED_TRACE(name);
            WaitUntilSettled(name);
            SceneObject* object = ScenarioRunner::FindClickable(name);
            ASSERT_NE(object, nullptr);
            auto* button = object->GetComponent<platform::Button>();
            const platform::Vec2 centre = object->GetComponent<platform::RectTransform>()->ScreenRect().Center();
            // The hit test returns whatever lies on top at that point, so a panel or neighbour
            // covering the button's centre fails here even if the button itself is in place.
            EXPECT_EQ(platform::UiModule::TopmostAt(centre).button, button);
            EXPECT_TRUE(button->Pressable());
        }
    }
}

/// Every resting size and place the menu's animations keep.
struct MenuRest {
    std::vector<platform::Vec3> sizes;
    std::vector<platform::Vec2> centres;
};

// Passing true includes inactive children, so the lists don't depend on what happens to be
// showing. Values are appended effect type by effect type, and the two snapshots can be compared
// element by element only because that order is the same each time.
MenuRest RestOf(const SceneObject& menu) {
    MenuRest rest;
    for (const Enlarge* effect : menu.GetComponentsInChildren<Enlarge>(true)) rest.sizes.push_back(effect->finalSize);
    for (const Pulsate* effect : menu.GetComponentsInChildren<Pulsate>(true)) rest.sizes.push_back(effect->finalSize);
    for (const LikeUsButton* like : menu.GetComponentsInChildren<LikeUsButton>(true)) {
        rest.sizes.push_back(like->InitialScale());
    }
    for (const ConstantMoveLateral* move : menu.GetComponentsInChildren<ConstantMoveLateral>(true)) {
        rest.centres.push_back(move->Centre());
    }
    return rest;
}

TEST_F(ScreenMotionTest, ShowingAndHidingTheMenuTwentyTimesLeavesEveryRestingSizeAndCentre) {
    Load();
    SceneObject& menu = *ScenarioRunner::FindClickable("MainMenuGUI");
    RunFrames(120);
    const MenuRest before = RestOf(menu);
    // Two empty lists would compare equal, so these assertions keep the test from passing on a
    // menu without effects.
    ASSERT_FALSE(before.sizes.empty());
    ASSERT_FALSE(before.centres.empty());
    for (int showing = 0; showing < 20; ++showing) {
        // The product and remainder are taken before the 1 is added, which gives 1 to 40 frames:
        // showing 0 runs 1, showing 5 runs 36, and showing 6 runs 3 (42 % 40 + 1).
        RunFrames(1 + 7 * showing % 40);  // hidden mid-entrance, mid-pulse and mid-swing by turns
        menu.SetActive(false);
        RunFrames(1);
        menu.SetActive(true);
    }
    RunFrames(120);
    const MenuRest after = RestOf(menu);
    // The comparison has no tolerance. An effect that took its current, half-grown scale as its
    // resting size when shown again would drift a little each round and fail.
    EXPECT_EQ(after.sizes, before.sizes);
    EXPECT_EQ(after.centres, before.centres);
    for (const GUIElement* element : menu.GetComponentsInChildren<GUIElement>()) {
        const float scale = element->Owner().LocalScale().x;
        // The live scale may be anywhere in a pulse, so it gets a range: never below full size,
        // and at most 6% above it.
        EXPECT_GE(scale, 1.0f) << element->Owner().Name();
        EXPECT_LE(scale, 1.06f) << element->Owner().Name();
    }
}

}  // namespace
}  // namespace vellix::testing
