/*
 * Checks the numerals that can be shown on balls to tell their levels apart without colour. The
 * fixture tests run in the small game scene with the starting batch stopped, and follow a ball's
 * mark through skins, level changes and the on/off setting. The last test needs no scene: it draws
 * each numeral into an image and measures its outline and how much of the ball it hides.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/art/LevelMarkArt.h"
#include "game/balls/Ball.h"
#include "game/balls/BallLevelMark.h"
#include "game/balls/BallsManager.h"
#include "game/layout/FieldLayout.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

class BallLevelMarkTest : public GameFixture {
protected:
    void SetUp() override {
        BuildScene();
        StopStartingBatch();
    }
    // The setting is static and would carry over into the next test, where one case depends on
    // marks being off at the start.
    void TearDown() override { BallLevelMark::SetShown(false); }

    /// The ball's mark when it shows one, else null.
    static const platform::SpriteRenderer* ShownMark(const Ball& ball) {
        // A mark can exist and yet be hidden, so having a renderer is not enough: its object must
        // also be active in the hierarchy.
        const platform::SpriteRenderer* mark = ball.markRenderer.Get();
        return mark && mark->Owner().ActiveInHierarchy() ? mark : nullptr;
    }
};

TEST_F(BallLevelMarkTest, EveryLevelOfTheColourTableHasItsOwnMarkOnEverySkin) {
    // Ties the number of marks to the colour table, so a colour added without a numeral fails
    // here.
    ASSERT_EQ(LevelMarkArt::Count(), static_cast<int>(FieldLayout::kLevelColours.size()));
    BallLevelMark::SetShown(true);
    std::set<const platform::Sprite*> marks;
    for (const SkinOffer& offer : SkinCatalogue()) {
        // The skin is chosen before the balls are added, so each one is created with it.
        BallsManager::instance->currentBallSprite = SkinSprite(offer.design);
        for (int level = 1; level <= LevelMarkArt::Count(); ++level) {
            const auto ball = AddBall({0.0f, 0.0f}, level);
            const platform::SpriteRenderer* mark = ShownMark(*ball);
            ASSERT_NE(mark, nullptr) << offer.name << " level " << level;
            EXPECT_EQ(mark->GetSprite(), LevelMarkArt::Sprite(level));
            EXPECT_TRUE(mark->Upright());
            EXPECT_GT(mark->SortingOrder(), ball->spriteRenderer->SortingOrder());
            // As wide as the skin's picture, whatever its size.
            const float markWidth = mark->GetSprite()->WorldSize().x * mark->Owner().WorldScale().x;
            // Both widths are the sprite's own size times its world scale, which makes them
            // comparable although the two sprites differ in size. The tolerance is a thousandth of
            // the ball's width.
            const float ballWidth =
                ball->spriteRenderer->GetSprite()->WorldSize().x * ball->graphicTransform->WorldScale().x;
            EXPECT_NEAR(markWidth, ballWidth, ballWidth * 1e-3f) << offer.name;
            marks.insert(mark->GetSprite().get());
        }
    }
    // The set spans all skins, so this holds only if each level has its own sprite and every skin
    // shares it.
    EXPECT_EQ(static_cast<int>(marks.size()), LevelMarkArt::Count());
}

TEST_F(BallLevelMarkTest, MarksFollowLevelChangesAndTheSettingAndStayOffByDefault) {
    const auto ball = AddBall({0.0f, 0.0f}, 1);
    EXPECT_EQ(ball->markRenderer.Get(), nullptr) << "off by default: no mark is even made";

    BallLevelMark::SetShown(true);
    ASSERT_NE(ShownMark(*ball), nullptr) << "turning marks on reaches the balls already there";
    // The ball started at level 1, so one step up has to bring the mark for level 2.
    ball->IncreaseLevel();
    EXPECT_EQ(ShownMark(*ball)->GetSprite(), LevelMarkArt::Sprite(2));
    // Beyond the table a ball keeps the last colour, and so the last mark.
    ball->SetLevel(LevelMarkArt::Count() + 5);
    EXPECT_EQ(ShownMark(*ball)->GetSprite(), LevelMarkArt::Sprite(LevelMarkArt::Count()));

    BallLevelMark::SetShown(false);
    EXPECT_EQ(ShownMark(*ball), nullptr);
    // A level change while marks are off must not bring the mark back.
    ball->SetLevel(3);
    EXPECT_EQ(ShownMark(*ball), nullptr);
}

TEST_F(BallLevelMarkTest, ANewSkinResizesTheMarks) {
    BallLevelMark::SetShown(true);
    const auto ball = AddBall({0.0f, 0.0f}, 4);
    BallsManager::instance->currentBallSprite = SkinSprite(BallSkin::LuckyStar);
    // The skin changes on the manager, not on the ball; the frame gives the existing ball the
    // chance to take it over, which the next check confirms before the mark is measured.
    RunFrames(1);
    ASSERT_EQ(ball->spriteRenderer->GetSprite(), SkinSprite(BallSkin::LuckyStar));
    const platform::SpriteRenderer* mark = ShownMark(*ball);
    ASSERT_NE(mark, nullptr);
    // The local scale leaves out the scale of the parents, so the expected width is that of the
    // skin's sprite alone.
    EXPECT_NEAR(mark->GetSprite()->WorldSize().x * mark->Owner().LocalScale().x,
                SkinSprite(BallSkin::LuckyStar)->WorldSize().x, 1e-4f);
}

// A numeral reads on every skin (white with a dark outline) and leaves most of the ball to its
// colour and skin: it covers at most a quarter of the ball (a backing disc covered three fifths).
TEST(LevelMarkArt, NumeralsAreOutlinedWhiteAndLeaveMostOfTheBallUncovered) {
    constexpr int kSide = 64;
    std::set<std::vector<std::uint32_t>> drawings;
    for (int level = 1; level <= LevelMarkArt::Count(); ++level) {
        SCOPED_TRACE(level);
        const platform::Image32 image = LevelMarkArt::Draw(level, kSide);
        drawings.insert(image.pixels);
        int white = 0;
        int covered = 0;
        int ball = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y * kSide + x)];
                // Distances are taken from the pixel's centre, hence the half: at side 64, column
                // 0 lies at -31.5 and column 63 at 31.5, so the circle is symmetric.
                const float dx = static_cast<float>(x) + 0.5f - kSide * 0.5f;
                const float dy = static_cast<float>(y) + 0.5f - kSide * 0.5f;
                const bool onBall = dx * dx + dy * dy <= (kSide * 0.5f) * (kSide * 0.5f);
                ball += onBall ? 1 : 0;
                // Pixels with an alpha of 0x20 or less are ignored, so the faint edge of a
                // smoothed stroke counts neither as covered nor as off the ball.
                if ((pixel >> 24) > 0x20) {
                    EXPECT_TRUE(onBall) << "drawn off the ball at " << x << "," << y;
                    ++covered;
                }
                const bool isWhite = (pixel & 0xffffff) > 0xe0e0e0 && (pixel >> 24) == 0xff;
                if (!isWhite) continue;
                ++white;
                // Dark beside the white, a stroke's outline away, so that it reads on a white skin.
                const int reach = kSide / 10;
                // The reach is 64 / 10 = 6 pixels, so up to 13 by 13 pixels around the white one
                // are searched. The flag in both loop conditions ends the search at the first dark
                // pixel; without it a later pixel would overwrite the result.
                bool darkNearby = false;
                for (int oy = -reach; oy <= reach && !darkNearby; ++oy) {
                    for (int ox = -reach; ox <= reach && !darkNearby; ++ox) {
                        const int nx = x + ox, ny = y + oy;
                        // Near the border the search square sticks out of the image; those
                        // positions are skipped so that the index stays inside the array.
                        if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
                        const std::uint32_t near = image.pixels[static_cast<std::size_t>(ny * kSide + nx)];
                        darkNearby = (near >> 24) > 0xc0 && (near & 0xff) < 0x60;
                    }
                }
                EXPECT_TRUE(darkNearby) << "white without an outline at " << x << "," << y;
            }
        }
        // 64 * 64 / 40 is 102 in whole numbers, so at least 103 pixels must be white.
        EXPECT_GT(white, kSide * kSide / 40) << "a visible numeral";
        // The ball's area is counted by the same loop instead of computed: a circle of radius 32
        // has about 3217 pixels, which lets a mark cover roughly 804.
        EXPECT_LE(covered, ball / 4) << "the mark covers the ball";
    }
    EXPECT_EQ(static_cast<int>(drawings.size()), LevelMarkArt::Count()) << "every level looks different";
}

}  // namespace
}  // namespace vellix::testing
