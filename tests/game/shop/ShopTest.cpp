// The skin shop over the real screens: buying, the stored lists, the carousel's drag and fling,
// the way in and out, and what a refused write or a bad stored name does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameflow/ScoreHandler.h"
#include "game/screens/ScreensFixture.h"
#include "game/screens/ShopGUI.h"
#include "game/shop/ScrollHandler.h"
#include "game/shop/ShopCamera.h"
#include "game/shop/ShopHandler.h"
#include "game/shop/ShopItemContainer.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"

namespace vellix::testing {
namespace {

using GameState = VellixGameManager::GameState;
using Stage = ScreensFixture::Stage;
using platform::Input;
using platform::Vec2;

// Drives the shop through its scene singletons. Each accessor looks the instance up again, so it
// can still be used after a test reloads the scene, while a reference kept from before the reload
// cannot be relied on.
class ShopTest : public ScreensFixture {
protected:
    static ShopHandler& Shop() { return *ShopHandler::instance; }
    static ScrollHandler& Scroll() { return *ScrollHandler::instance; }
    // Finds a skin by its object's name. An unknown name throws, so a typing slip in a test ends
    // that test with the name in the message.
    static ShopItem& Item(const std::string& name) {
        for (const auto& item : Shop().shopItems) {
            if (item->Owner().Name() == name) return *item;
        }
        throw std::runtime_error("no skin " + name);
    }
    static float StripX() { return ShopItemContainer::instance->Owner().Position().x; }
    static int Points() { return ScoreHandler::instance->specialPoints; }

    /// Loads the scene and runs the frame of its first-frame calls.
    void LoadShop() {
        Load();
        RunFrames(1);
    }
    /// Loads with these diamonds and opens the shop from the menu.
    void OpenWith(int points) {
        LoadShop();
        ScoreHandler::instance->increaseSpecialPoints(points);
        Click("ShopButton");
    }
    /// Brings a skin to the centre and lets the snap select it.
    void Select(const std::string& name) {
        platform::SceneObject& strip = ShopItemContainer::instance->Owner();
        platform::Vec3 position = strip.Position();
        // Moves the whole strip by the skin's distance from the centre, since the skins travel
        // with it: with the centre at 0 and the skin at 12, the strip shifts by -12.
        position.x += Shop().centerScreen.x - Item(name).Owner().Position().x;
        strip.SetPosition(position);
        RunFrames(2);
        ASSERT_EQ(Shop().selectedItem.Get(), &Item(name));
    }
    /// A drag of the pointer at the screen's height y: down, steps, up, a frame each.
    void Drag(float y, const std::vector<float>& xs) {
        Input::QueuePointerDown({xs.front(), y});
        RunFrames(1);
        // Starts at 1 because the press has used the first position. The release repeats the last
        // one and so adds no movement: five positions take six frames.
        for (std::size_t i = 1; i < xs.size(); ++i) {
            Input::QueuePointerMove({xs[i], y});
            RunFrames(1);
        }
        Input::QueuePointerUp({xs.back(), y});
        RunFrames(1);
    }
    bool Shown(const char* name) const { return Showing(name); }
};

TEST_F(ShopTest, TheCatalogueHasADozenSkinsAtRisingPricesTheFirstOwned) {
    LoadShop();
    const auto catalogue = SkinCatalogue();
    ASSERT_GE(catalogue.size(), 12u);
    ASSERT_EQ(Shop().shopItems.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(catalogue[i].name);
        const ShopItem& item = *Shop().shopItems[i];
        EXPECT_EQ(item.Owner().Name(), catalogue[i].name) << "strip order is the catalogue's";
        EXPECT_EQ(item.unlocked, i == 0);
        if (i > 0) {
            EXPECT_GT(catalogue[i].price, catalogue[i - 1].price);
        }
        // The skin in use is found by name among all objects: no other object may share it.
        EXPECT_EQ(engine->ActiveScene().Find(catalogue[i].name), &item.Owner());
        if (i > 0) {
            // Distance between the centres less half of each width, which leaves the space between
            // the edges: centres 4 apart with widths 2 and 4 give 4 - 3 = 1.
            const float gap =
                item.Owner().Position().x - Shop().shopItems[i - 1]->Owner().Position().x -
                0.5f * (item.sprite->WorldBounds().size.x + Shop().shopItems[i - 1]->sprite->WorldBounds().size.x);
            EXPECT_NEAR(gap, 1.0f, 1e-3f) << "laid out one world unit apart";
        }
    }
    // With no skin stored as in use, the first one of the catalogue is worn.
    EXPECT_EQ(Shop().shopItemToUse.Get(), Shop().shopItems[0].Get());
}

// One attempt to buy: the balance is given relative to the price, so a row states directly which
// side of the limit it is on.
struct PurchaseCase {
    const char* name;
    int pointsAbovePrice;
    bool bought;
    int pointsAfter;
};

TEST_F(ShopTest, UnlockBuysOnlyWhenTheDiamondsCoverThePrice) {
    const std::vector<PurchaseCase> table{
        {"price equal to the balance", 0, true, 0},
        {"price one above the balance", -1, false, 19},
        {"more than enough", 5, true, 5},
    };
    // Each row needs OpenWith to start from an empty store: the second expects no bought list
    // although the first has just bought the skin.
    for (const PurchaseCase& row : table) {
        SCOPED_TRACE(row.name);
        const int price = 20;  // Bullseye
        // At a price of 20 the rows open with 20, 19 and 25 diamonds, and end with 0, 19 (refused)
        // and 5.
        OpenWith(price + row.pointsAbovePrice);
        Select("Bullseye");
        // Forgets the sounds of getting here, so the single play counted below belongs to the
        // unlock click. It is expected for a refused purchase too.
        sounds->Reset();

        Click("UnlockButton");

        EXPECT_EQ(Item("Bullseye").unlocked, row.bought);
        EXPECT_EQ(Points(), row.pointsAfter);
        EXPECT_EQ(prefs->GetInt("SPECIALPOINTS"), row.pointsAfter);
        EXPECT_EQ(prefs->GetString("BOUGHTITEMS", "absent"), row.bought ? "Bullseye," : "absent");
        EXPECT_EQ(sounds->Plays(SoundEffect::MenuButton), 1);
    }
}

TEST_F(ShopTest, TheFrameAfterAPurchaseShowsPlayInsteadOfThePrice) {
    OpenWith(100);
    Select("Stripe");
    const ShopGUI& gui = *ShopGUI::instance;
    ASSERT_TRUE(gui.unlockButton->ActiveSelf());
    ASSERT_TRUE(gui.selectedItemPriceText->Enabled());
    EXPECT_EQ(gui.selectedItemPriceText->GetText(), "10");

    // The click is written out so that the number of frames after it is exact: the screen has to
    // be up to date by the frame of the release.
    WaitUntilSettled("UnlockButton");
    ASSERT_TRUE(ScenarioRunner::ClickObjectNamed("UnlockButton"));
    RunFrames(2);  // press, then release: the click and this frame's screen step

    EXPECT_FALSE(gui.unlockButton->ActiveSelf());
    EXPECT_TRUE(gui.playButton->ActiveSelf());
    EXPECT_FALSE(gui.selectedItemPriceText->Enabled());
    EXPECT_FALSE(gui.bottomSpecialPointImage->Enabled());
    EXPECT_EQ(gui.selectedItemStateText->GetText(), "OWNED");
}

// Calls the button's handler twice with no frame between, so the second call meets a skin that is
// already unlocked. Stripe costs 10, so 100 becomes 90; a second charge would leave 80.
TEST_F(ShopTest, ASecondUnlockOfTheSameSkinChargesNothing) {
    OpenWith(100);
    Select("Stripe");

    ShopGUI::instance->onUnlockButtonClick();
    ShopGUI::instance->onUnlockButtonClick();  // before any frame has hidden the button
    RunFrames(1);

    EXPECT_EQ(Points(), 90);
    EXPECT_EQ(prefs->GetInt("SPECIALPOINTS"), 90);
    EXPECT_EQ(prefs->GetString("BOUGHTITEMS"), "Stripe,");
}

// A stored list, the purchases made on top of it, and what the list holds before and unlocks after
// a restart. An empty storedBefore leaves the key unset.
struct ListCase {
    const char* name;
    std::string storedBefore;
    std::vector<std::string> purchases;  ///< through UnlockShopItem, so a bought skin can come again
    std::string storedAfter;
    int pointsPaid;
    std::vector<std::string> unlockedAfterRestart;
};

// Entries are compared whole: a plain text search would find Stripe inside "Stripes," and leave it
// out. In the last row the stored "Heart" has no closing comma, so appending gives "HeartPlus,", a
// single entry that names no skin and unlocks neither.
TEST_F(ShopTest, TheBoughtListKeepsWholeNamesEachWithAComma) {
    const std::vector<ListCase> table{
        {"two purchases", "", {"Stripe", "Heart"}, "Stripe,Heart,", 60, {"Classic", "Stripe", "Heart"}},
        {"a name bought again is paid but not listed twice", "", {"Dice", "Dice"}, "Dice,", 60, {"Classic", "Dice"}},
        {"an entry that merely contains the name is another skin",
         "Stripes,",
         {"Stripe"},
         "Stripes,Stripe,",
         10,
         {"Classic", "Stripe"}},
        {"a name with a comma never reads back", "Heart", {"Plus"}, "HeartPlus,", 25, {"Classic"}},
    };
    for (const ListCase& row : table) {
        SCOPED_TRACE(row.name);
        LoadShop();
        // Written after the scene has loaded, so it counts only through the purchases that append
        // to it and the reload further down.
        if (!row.storedBefore.empty()) prefs->SetString("BOUGHTITEMS", row.storedBefore);
        ScoreHandler::instance->increaseSpecialPoints(500);
        for (const std::string& name : row.purchases) Shop().UnlockShopItem(Item(name));
        EXPECT_EQ(prefs->GetString("BOUGHTITEMS"), row.storedAfter);
        EXPECT_EQ(Points(), 500 - row.pointsPaid);

        engine->RequestSceneReload();  // the store stays: a restart of the game
        RunFrames(2);

        // Goes through the whole strip, so a skin unlocked by mistake fails the row as well as one
        // left locked.
        for (const auto& item : Shop().shopItems) {
            const bool expected = std::find(row.unlockedAfterRestart.begin(), row.unlockedAfterRestart.end(),
                                            item->Owner().Name()) != row.unlockedAfterRestart.end();
            EXPECT_EQ(item->unlocked, expected) << item->Owner().Name();
        }
    }
}

// A purchase writes two keys, and a refusal of either has to leave both as they were. With
// SPECIALPOINTS refused, the missing BOUGHTITEMS key shows that no list entry stays behind without
// its payment.
TEST_F(ShopTest, ARefusedPurchaseLeavesTheSkinAndTheBalanceAsTheyWere) {
    for (const char* refused : {"BOUGHTITEMS", "SPECIALPOINTS"}) {
        SCOPED_TRACE(refused);
        OpenWith(100);
        Select("Stripe");
        // Refusal starts only now, after OpenWith has stored the 100 diamonds that the checks
        // expect to find again.
        prefs->RefuseKey(refused);
        platform::LogCapture log;

        Click("UnlockButton");

        EXPECT_FALSE(Item("Stripe").unlocked);
        EXPECT_EQ(Points(), 100);
        EXPECT_EQ(prefs->GetInt("SPECIALPOINTS"), 100);
        EXPECT_FALSE(prefs->HasKey("BOUGHTITEMS"));
        EXPECT_TRUE(log.Contains("Could not store preference value"));
        EXPECT_TRUE(ShopGUI::instance->unlockButton->ActiveSelf()) << "still for sale";
    }
}

// A stored choice of skin with the bought list beside it, and the skin that should be worn after a
// reload.
struct StoredSkinCase {
    const char* name;
    const char* stored;  ///< null: nothing stored
    const char* bought;
    const char* inUse;
};

// The last two rows store names of objects that are not skins, so finding an object of the stored
// name is not enough: it has to be a skin, and an owned one.
TEST_F(ShopTest, AStoredSkinThatCannotBeWornFallsBackToTheDefault) {
    const std::vector<StoredSkinCase> table{
        {"nothing stored", nullptr, "", "Classic"},
        {"an owned skin", "Heart", "Heart,", "Heart"},
        {"a locked skin", "Heart", "Stripe,", "Classic"},
        {"no such skin", "Rainbow", "", "Classic"},
        {"another object's name", "ShopHandler", "", "Classic"},
        {"a screen's name", "MainMenuGUI", "", "Classic"},
    };
    for (const StoredSkinCase& row : table) {
        SCOPED_TRACE(row.name);
        LoadShop();
        if (row.stored) prefs->SetString("SHOPITEMTOUSE", row.stored);
        prefs->SetString("BOUGHTITEMS", row.bought);
        // The stored names were written behind the running shop's back; the reload makes a new
        // shop that reads them.
        engine->RequestSceneReload();
        RunFrames(2);

        ASSERT_NE(Shop().shopItemToUse.Get(), nullptr);
        EXPECT_EQ(Shop().shopItemToUse->Owner().Name(), row.inUse);
    }
}

// Play leaves the shop in both cases, but only an owned skin is worn and stored. For the locked
// one the key stays absent, so the default is not written in its place.
TEST_F(ShopTest, PlayWearsTheSelectedSkinOnlyWhenItIsOwned) {
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "locked");
        LoadShop();
        if (owned) prefs->SetString("BOUGHTITEMS", "Heart,");
        // Needed for the owned case: the bought list was set after loading, and Heart stays locked
        // until the scene is built again.
        engine->RequestSceneReload();
        RunFrames(2);
        Click("ShopButton");
        Select("Heart");

        ShopGUI::instance->onPlayButtonClick();  // the locked skin has no play button to click
        RunFrames(1);

        EXPECT_EQ(Shop().shopItemToUse->Owner().Name(), owned ? "Heart" : "Classic");
        EXPECT_EQ(prefs->GetString("SHOPITEMTOUSE", "absent"), owned ? "Heart" : "absent");
        EXPECT_TRUE(Shown("MainMenuGUI"));
    }
}

// One route into the shop and out of it, by the names of the buttons clicked.
struct WayOutCase {
    const char* name;
    Stage from;
    const char* entry;
    const char* exit;
    bool reloads;  ///< after a finished run the menu comes back on a fresh field
};

TEST_F(ShopTest, BackAndPlayReturnToTheMenuFromEitherWayIn) {
    const std::vector<WayOutCase> table{
        {"menu, shop, back", Stage::Menu, "ShopButton", "BackButton", false},
        {"menu, shop, play", Stage::Menu, "ShopButton", "ShopPlayButton", false},
        {"game over, shop, back", Stage::GameOver, "BallShopButton", "BackButton", true},
        {"game over, shop, play", Stage::GameOver, "BallShopButton", "ShopPlayButton", true},
    };
    for (const WayOutCase& row : table) {
        SCOPED_TRACE(row.name);
        LoadShop();
        Reach(row.from);
        Click(row.entry);
        EXPECT_TRUE(Shown("ShopGUI"));
        EXPECT_TRUE(ShopCamera::instance->currentCamera->Enabled());
        EXPECT_TRUE(Scroll().Enabled());
        EXPECT_TRUE(Shop().IsOpen());
        // Compared as a difference, so reloads made on the way to the starting stage do not count.
        const int reloadsBefore = engine->ReloadCount();
        sounds->Reset();

        Click(row.exit);
        RunFrames(1);

        EXPECT_TRUE(Shown("MainMenuGUI"));
        EXPECT_FALSE(Shown("ShopGUI"));
        EXPECT_FALSE(Shown("GameOverGUI"));
        EXPECT_EQ(State(), GameState::menu);
        EXPECT_FALSE(ShopCamera::instance->currentCamera->Enabled());
        EXPECT_FALSE(Scroll().Enabled());
        EXPECT_EQ(engine->ReloadCount() - reloadsBefore, row.reloads ? 1 : 0);
        EXPECT_EQ(sounds->Plays(SoundEffect::MenuButton), 1);
    }
}

// A starting speed in pixels per frame, signed by direction, and the speeds expected after it.
struct FlingCase {
    const char* name;
    float lastStep;
    std::vector<float> powers;  ///< scrollPower after each decay step, ending at 0
};

// Each step takes 3 off the size of the speed, then stops it if the rounded result is below 5.
// Halves round to the even number, so 4.5 counts as 4 and stops, while -5.5 counts as -6 and goes
// on. Rounding serves the test only: the speed kept is -5.5.
TEST_F(ShopTest, AFlingLosesThreePixelsAFrameAndStopsBelowFive) {
    const std::vector<FlingCase> table{
        {"30 to the right", 30.0f, {27, 24, 21, 18, 15, 12, 9, 6, 0}},
        {"30 to the left", -30.0f, {-27, -24, -21, -18, -15, -12, -9, -6, 0}},
        {"7 stops at once", 7.0f, {0}},
        {"7.5 goes to 4.5, which rounds to 4", 7.5f, {0}},
        {"8 holds 5 for a frame", 8.0f, {5, 0}},
        {"-8.5 goes to -5.5, which rounds to -6", -8.5f, {-5.5f, 0}},
        {"0 stays 0", 0.0f, {0}},
    };
    LoadShop();
    for (const FlingCase& row : table) {
        SCOPED_TRACE(row.name);
        Scroll().scrollPower = row.lastStep;
        for (const float expected : row.powers) {
            // Called directly, with no frame run, so nothing but the decay changes the speed. From
            // 8 the first call leaves 5, which is not below the limit; the next gets 2 and stops.
            Scroll().decreaseScrollPower();
            EXPECT_EQ(Scroll().scrollPower, expected);
        }
    }
}

// Follows one swipe from press to snap: the strip keeps up with the pointer, coasts after the
// release and comes to rest with a skin in the centre.
TEST_F(ShopTest, ADragFollowsThePointerFromItsSecondFrameAndAFlingCoastsToASnap) {
    OpenWith(0);
    const float before = StripX();

    Drag(480.0f, {300.0f, 300.0f, 250.0f, 200.0f, 150.0f});

    // The first frame of the press takes the starting point; three steps of 50 pixels follow.
    EXPECT_EQ(Scroll().positionVariation, -50.0f);
    // Fifty pixels make one world unit, so three steps of -50 move the strip by -3. On release the
    // speed of 50 first drops to 47, which adds -0.94 and gives -3.94.
    EXPECT_NEAR(StripX() - before, -3.0f - 47.0f / 50.0f, 1e-3f) << "the release frame already coasts, at 47 pixels";
    // Ample time to stop: falling by 3 a frame, 47 is down to 5 after 14 more frames and ends on
    // the next.
    RunFrames(120);
    EXPECT_EQ(Scroll().scrollPower, 0.0f);
    const ShopItem* selected = Shop().selectedItem.Get();
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(selected, Shop().shopItems.front().Get()) << "the fling went on past the first skin";
    EXPECT_NEAR(selected->Owner().Position().x, Shop().centerScreen.x, 1e-3f) << "snapped to the centre";
    // Compared with the original scale, so enlarging an already enlarged skin, 9 times instead of
    // 3, would fail.
    EXPECT_EQ(selected->Owner().LocalScale().x, selected->originalScale.x * 3.0f) << "enlarged once";
}

// The press's first frame takes only the starting point: the step stored by the last swipe
// must not move the strip, or a still tap after a fast swipe would jump to the next skin.
TEST_F(ShopTest, AStillTapAfterASwipeLeavesTheStripWhereItIs) {
    OpenWith(0);
    Drag(480.0f, {400.0f, 350.0f, 300.0f, 250.0f});
    RunFrames(120);
    // Makes sure the last swipe's step is still stored; with 0 here the tap could not show that an
    // old step is ignored.
    ASSERT_EQ(Scroll().positionVariation, -50.0f);
    const ShopItem* selected = Shop().selectedItem.Get();
    const float before = StripX();
    Input::QueuePointerDown({270.0f, 480.0f});
    RunFrames(1);
    EXPECT_EQ(StripX(), before) << "the press's first frame";
    Input::QueuePointerUp({270.0f, 480.0f});
    // Leaves time for a wrongly started coast or a snap to another skin to show.
    RunFrames(60);
    EXPECT_EQ(Shop().selectedItem.Get(), selected);
    EXPECT_NEAR(StripX(), before, 1e-4f);
}

// A fling from one end of the strip, and whether it may move from there.
struct EndStopCase {
    bool atFirst;
    float fling;  ///< pixels per frame; positive brings earlier skins to the centre
    bool moves;
};

// A fling stops at the ends of the strip, but only in the direction that leads off it.
TEST_F(ShopTest, AFlingStopsAtTheEndsOnlyInTheDirectionOffTheStrip) {
    const EndStopCase table[] = {
        {true, 30.0f, false}, {true, -30.0f, true}, {false, -30.0f, false}, {false, 30.0f, true}};
    OpenWith(0);
    for (const EndStopCase& row : table) {
        const ShopItem& end = row.atFirst ? *Shop().shopItems.front() : *Shop().shopItems.back();
        SCOPED_TRACE(end.Owner().Name() + " flung by " + std::to_string(row.fling));
        Select(end.Owner().Name());
        const float before = StripX();
        Scroll().scrollPower = row.fling;
        RunFrames(1);
        if (row.moves) {
            // The decay comes before the movement: a fling of 30 moves the strip by 27 / 50 = 0.54
            // units in its first frame, and one of -30 by -0.54.
            EXPECT_NEAR(StripX() - before, (row.fling > 0.0f ? row.fling - 3.0f : row.fling + 3.0f) / 50.0f, 1e-4f);
        } else {
            EXPECT_EQ(Scroll().scrollPower, 0.0f);
            EXPECT_NEAR(StripX(), before, 1e-4f);
        }
        // Stops the coast, so it cannot pull the strip away while the next row selects its end.
        Scroll().scrollPower = 0.0f;
    }
}

TEST_F(ShopTest, TheStripMovesOnlyForDragsInTheOpenShopThatNoButtonTook) {
    LoadShop();
    const float closedX = StripX();
    Drag(200.0f, {100.0f, 200.0f, 300.0f});  // dragging the bar on the menu
    RunFrames(30);
    EXPECT_EQ(StripX(), closedX) << "the closed shop ignores the pointer";

    Click("ShopButton");
    RunFrames(30);
    const float openX = StripX();
    // A remainder from the drag on the menu would otherwise be there as a fling step in the newly
    // opened shop.
    EXPECT_EQ(Scroll().positionVariation, 0.0f) << "opening forgets the last drag";
    // The back button's place, given as an offset from (270, 480): the point (60, 870).
    const Vec2 back = {270.0f - 210.0f, 480.0f + 390.0f};
    Input::QueuePointerDown(back);
    RunFrames(1);
    // The pointer leaves the button with its press still held. Two moves of 80 pixels would shift
    // the strip by 3.2 units if the shop took this drag.
    Input::QueuePointerMove(back + Vec2{80.0f, 0.0f});
    RunFrames(1);
    Input::QueuePointerMove(back + Vec2{160.0f, 0.0f});
    RunFrames(1);
    EXPECT_EQ(StripX(), openX) << "a press on the back button drags nothing";
    Input::QueuePointerUp(back + Vec2{160.0f, 0.0f});
    RunFrames(1);
}

TEST_F(ShopTest, AnEmptyStripSelectsNothingAndOffersNothing) {
    LoadShop();
    // Emptied after loading, so opening, dragging and the per-frame steps all run without a skin.
    // The selection is cleared separately, as it is held outside the list.
    Shop().shopItems.clear();
    Shop().selectedItem = nullptr;
    Click("ShopButton");

    Drag(480.0f, {300.0f, 250.0f, 200.0f});
    RunFrames(30);

    EXPECT_EQ(Shop().selectedItem.Get(), nullptr);
    EXPECT_FALSE(ShopGUI::instance->unlockButton->ActiveSelf());
    EXPECT_FALSE(ShopGUI::instance->playButton->ActiveSelf());
    EXPECT_EQ(ShopGUI::instance->selectedItemText->GetText(), "");
}

TEST_F(ShopTest, TheViewsCentreFollowsAResizedWindow) {
    LoadShop();
    const platform::Camera& camera = *ShopCamera::instance->currentCamera;
    // Odd sizes show how the centre is rounded: 541 / 2 and 963 / 2 are cut to the whole pixels
    // 270 and 481 before the conversion to world units.
    platform::Screen::SetSize(541, 963);
    RunFrames(1);
    const platform::Vec3 expected = camera.ScreenToWorld({270.0f, 481.0f, camera.NearClip()});
    EXPECT_FLOAT_EQ(Shop().centerScreen.x, expected.x);
    EXPECT_FLOAT_EQ(Shop().centerScreen.y, expected.y);
}

}  // namespace
}  // namespace vellix::testing
