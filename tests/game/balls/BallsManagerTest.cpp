/*
 * Tests how BallsManager spawns balls in batches, picks launch forces, removes dead balls and
 * chooses the ball sprite. Batches are requested and then built over several frames, so the tests
 * run frames until the list has filled. Removing a ball takes it off the shared ballsList, and
 * when the list runs empty during a run, the game manager goes to game over. Tests that need a
 * known list stop the starting batch first.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/AutoShoot.h"
#include "game/balls/Ball.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/shop/ShopHandler.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using platform::Vec3;

class BallsManagerTest : public GameFixture {
protected:
    BallsManager& Manager() { return *BallsManager::instance; }
    // This is a reference to the manager's own list, so clearing it in a test changes what the
    // manager sees.
    std::vector<std::shared_ptr<Ball>>& Balls() { return Manager().ballsList; }
    // Runs frames until the list holds count balls; checks that no frame builds more than one.
    void RunUntilSpawned(std::size_t count) {
        // The limit of 600 frames ends the loop when a batch stalls; the count check after it then
        // reports the shortfall.
        for (int frame = 0; frame < 600 && Balls().size() < count; ++frame) {
            const std::size_t before = Balls().size();
            RunFrames(1);
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_LE(Balls().size(), before + 1) << "a batch is spread over frames";
        }
        ASSERT_EQ(Balls().size(), count);
    }
};

// The starting batch, spawned while the menu shows: the 12th to the 21st balls are one level up.
TEST_F(BallsManagerTest, TheStartingBatchRaisesExactlyTheTwelfthToTheTwentyFirstBall) {
    BuildScene();
    // The batch does not wait for StartGame: the whole of it is spawned in the menu state.
    EXPECT_EQ(VellixGameManager::instance->gameState, VellixGameManager::GameState::menu);
    RunUntilSpawned(50);
    for (std::size_t i = 0; i < Balls().size(); ++i) {
        // i counts from 0, so 11 is the 12th ball and 20 the 21st, which makes ten raised balls.
        const bool raised = i >= 11 && i <= 20;
        EXPECT_EQ(Balls()[i]->level, raised ? 2 : 1) << "ball " << i + 1;
        const Vec3 position = Balls()[i]->ballTransform->Position();
        // Only x is spread, by up to 0.35 to either side of the spawn point; the small extra
        // allows for float rounding.
        EXPECT_LE(std::abs(position.x - parts.spawnPoint->Position().x), 0.35f + 1e-5f);
        EXPECT_FLOAT_EQ(position.y, parts.spawnPoint->Position().y);
        EXPECT_FALSE(Balls()[i]->shootedBall);
    }
    // One more second shows that the batch stops at 50 and does not go on spawning.
    RunFrames(Frames(1.0));
    EXPECT_EQ(Balls().size(), 50u);
}

TEST_F(BallsManagerTest, SmallBatchesRaiseOnlyFromTheTwelfthBall) {
    struct Case {
        int number;
        std::vector<int> levels;
    };
    // Raised means one above the level asked for: the 12th ball of a level 3 batch gets 4. A batch
    // of 11 ends just before the raise begins.
    const Case cases[] = {
        {0, {}},
        {11, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {12, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4}},
    };
    BuildScene();
    StopStartingBatch();
    for (const Case& c : cases) {
        Balls().clear();
        Manager().SpawnMoreBalls({0.0f, 1.0f}, c.number, false, false, 3);
        // A fixed second is run instead of waiting for a count, so that a batch of 0 is checked as
        // well and surplus balls would show up.
        RunFrames(Frames(1.0));
        std::vector<int> levels;
        for (const auto& ball : Balls()) levels.push_back(ball->level);
        EXPECT_EQ(levels, c.levels) << "batch of " << c.number;
    }
}

// The split-ball power-up's ball: at the exact position, already fired, double when asked.
TEST_F(BallsManagerTest, AShotBatchHasNoSpreadAndIsFiredDuringConstruction) {
    BuildScene();
    StopStartingBatch();
    Manager().SpawnMoreBalls({0.3f, 1.0f, 0.0f}, 1, true, true, 5);
    RunUntilSpawned(1);
    const Ball& ball = *Balls().front();
    // The position is compared without a tolerance, since even a small sideways spread would be
    // wrong here.
    EXPECT_EQ(ball.ballTransform->Position(), Vec3(0.3f, 1.0f, 0.0f));
    EXPECT_TRUE(ball.shootedBall);
    EXPECT_TRUE(ball.doubleSize);
    EXPECT_EQ(ball.level, 5);
    EXPECT_EQ(ball.graphicTransform->Layer(), platform::PhysicsLayers::NameToLayer("Anti_powerup"));
}

TEST_F(BallsManagerTest, TheLaunchForceIsAlwaysWholeNumbersWithinItsRange) {
    BuildScene();
    std::map<float, int> xs;
    std::map<float, int> ys;
    // With 4000 draws, about 1000, 2000 and 1000 are expected for x = 1, 2 and 3. A possible value
    // that never turns up, or a 2 that is not the most frequent, is therefore practically ruled
    // out.
    for (int draw = 0; draw < 4000; ++draw) {
        const platform::Vec2 force = Manager().ballRandomShootForce();
        EXPECT_EQ(force.x, std::floor(force.x));
        EXPECT_EQ(force.y, std::floor(force.y));
        ++xs[force.x];
        ++ys[force.y];
    }
    // The map is sorted by key and ElementsAre matches it whole, so both a missing and an
    // additional value fail the test.
    EXPECT_THAT(xs, ::testing::ElementsAre(::testing::Key(1.0f), ::testing::Key(2.0f), ::testing::Key(3.0f)));
    EXPECT_THAT(ys, ::testing::ElementsAre(::testing::Key(1.0f), ::testing::Key(2.0f), ::testing::Key(3.0f),
                                           ::testing::Key(4.0f)));
    EXPECT_GT(xs[2.0f], xs[1.0f]) << "x = 2 has twice the chance of 1 or 3";
    EXPECT_GT(xs[2.0f], xs[3.0f]);
}

// At or below the death zone a ball is dead; one ball dies per frame.
TEST_F(BallsManagerTest, TheDeathCheckKillsOneBallAtOrBelowTheDeathZonePerFrame) {
    BuildScene();
    StopStartingBatch();
    const float deathY = parts.deathZone->Position().y;
    // The three heights lie just above, on and well below the line, which pins the comparison to
    // "at or below".
    const auto above = AddBall({0.0f, deathY + 0.001f});
    const auto exactly = AddBall({0.5f, deathY});
    const auto below = AddBall({1.0f, deathY - 1.0f});
    // Two balls qualify in this frame, but only the one added earlier dies.
    RunFrames(1);
    EXPECT_TRUE(exactly->isDead);
    EXPECT_FALSE(below->isDead) << "the next one dies in the next frame";
    RunFrames(1);
    EXPECT_TRUE(below->isDead);
    EXPECT_FALSE(above->isDead);
    EXPECT_THAT(Balls(), ::testing::ElementsAre(above));
    // Death takes the ball off the list but does not destroy its scene object.
    EXPECT_TRUE(exactly->ballTransform) << "a fallen ball stays in the scene";
    EXPECT_EQ(exactly->graphicTransform->Layer(), platform::PhysicsLayers::NameToLayer("Ball"));
}

TEST_F(BallsManagerTest, TheLastBallsDeathRaisesGameOverOnce) {
    BuildScene();
    StopStartingBatch();
    // The run must be started first, so that the last ball's death has a game state to end.
    VellixGameManager::instance->StartGame();
    const auto first = AddBall({0.0f, 0.0f});
    const auto second = AddBall({0.5f, 0.0f});
    Manager().DeleteBall(first);
    EXPECT_EQ(VellixGameManager::instance->gameState, VellixGameManager::GameState::game);
    // Calls recorded up to here are dropped, so the count below covers only what follows the last
    // death.
    Calls().clear();
    Manager().DeleteBall(second);
    EXPECT_EQ(VellixGameManager::instance->gameState, VellixGameManager::GameState::gameover);
    EXPECT_FALSE(AutoShoot::instance->isplaying);
    // A second request for game over must not play the sound again; the second run afterwards
    // gives anything delayed time to happen.
    VellixGameManager::instance->GameOver(0.0f);
    RunFrames(Frames(1.0));
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "PlayGameOverSound"), 1);
}

TEST_F(BallsManagerTest, SpacePressedSpawnsAnotherBatchOfFiftyInAnyState) {
    BuildScene();
    StopStartingBatch();
    // The key press is queued and takes effect in a following frame. With the starting batch
    // stopped, all fifty balls come from this key.
    platform::Input::QueueKeyDown(platform::Key::Space);
    RunUntilSpawned(50);
    EXPECT_EQ(VellixGameManager::instance->gameState, VellixGameManager::GameState::menu);
}

TEST_F(BallsManagerTest, TheBallSpriteFollowsTheSkinInUseOnceThereIsOne) {
    BuildScene();
    StopStartingBatch();
    RunFrames(1);
    EXPECT_EQ(Manager().currentBallSprite, TestBallSprite()) << "no shop: the scene's sprite stands";

    platform::SceneObject* shop = engine->ActiveScene().CreateObject("Shop");
    auto* handler = shop->AddComponent<ShopHandler>();
    // The shop now exists but shopItemToUse is not set, a state in which the manager has to keep
    // its current sprite.
    RunFrames(1);
    EXPECT_EQ(Manager().currentBallSprite, TestBallSprite()) << "no skin chosen yet";

    auto skinSprite = std::make_shared<const platform::Sprite>("skin", platform::Image32{1, 1, {0xffffffffu}}, 100.0f);
    // The sprite is taken from the skin object's renderer, so ShopItem and SpriteRenderer sit on
    // the same object.
    platform::SceneObject* skin = engine->ActiveScene().CreateObject("Skin");
    skin->AddComponent<platform::SpriteRenderer>(skinSprite);
    handler->shopItemToUse = skin->AddComponent<ShopItem>();
    RunFrames(1);
    EXPECT_EQ(Manager().currentBallSprite, skinSprite);
}

}  // namespace
}  // namespace vellix::testing
