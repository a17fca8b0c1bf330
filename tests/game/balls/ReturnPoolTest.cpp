/*
 * Checks what happens when something enters the return zone: a ball adds to the score, shows a
 * floating text, plays a sound and is sent home. The trigger is called directly with a collider
 * and no frames are run, so the whole reaction must happen inside that call. Effects and sounds
 * are read from the shared call log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/ReturnPool.h"
#include "game/gameflow/ScoreHandler.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix::testing {
namespace {

using ::testing::ElementsAre;

// The log is emptied after the scene is built, so that entries from the setup cannot mix with
// those of a trigger.
class ReturnPoolTest : public GameFixture {
protected:
    void SetUp() override {
        BuildScene();
        StopStartingBatch();
        Calls().clear();
    }
    ReturnPool& Pool() { return *ReturnPool::instance; }
};

// The return zone earns the level, doubled for a double-size ball; the floating text gets the
// raw level and doubles it itself.
TEST_F(ReturnPoolTest, AnEnteringBallEarnsItsLevelDoubledForDoubleSizeAndGoesHome) {
    struct Case {
        int level;
        bool doubleSize;
        int points;
        const char* effect;
    };
    // Level 3 at double size scores 6 but still hands 3 to the effect. A negative level lowers the
    // score, so the running total goes 3, 9, 18, 16.
    const Case cases[] = {{3, false, 3, "ActivateEffect 3"},
                          {3, true, 6, "ActivateEffect 3 double"},
                          {9, false, 9, "ActivateEffect 9"},
                          {-2, false, -2, "ActivateEffect -2"}};
    int total = 0;
    for (const Case& c : cases) {
        Calls().clear();
        const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f}, c.level);
        if (c.doubleSize) ball->DoubleSize();
        // Set by hand so that the false checked after the entry can come from the return alone.
        ball->shootedBall = true;
        Pool().OnTriggerBegin(*ball->collider);
        total += c.points;
        EXPECT_EQ(ScoreHandler::instance->score, total) << "level " << c.level;
        // The match is exact and ordered: the effect comes first, then the sound, and nothing
        // else.
        EXPECT_THAT(Calls(), ElementsAre(c.effect, "PlayBallReturn"));
        EXPECT_TRUE(ball->returningBall);
        EXPECT_FALSE(ball->shootedBall);
    }
    auto* effect = dynamic_cast<RecordingPointEffect*>(IncreasePointEffect::instance.Get());
    // The last ball has level -2, so this also shows that a level below 1 takes the first colour.
    EXPECT_EQ(effect->lastColour, TestLevelColours()[0]) << "the ball's sprite colour";
}

// A second entry during the trip home earns the level again, 2 + 2 = 4. The crate has a collider
// but no ball behind it and must leave the score alone.
TEST_F(ReturnPoolTest, EveryEntryCountsWhateverTheBallIsDoingButNonBallsAreIgnored) {
    const std::shared_ptr<Ball> ball = AddBall({0.0f, 0.0f}, 2);
    Pool().OnTriggerBegin(*ball->collider);
    Pool().OnTriggerBegin(*ball->collider);  // entering again while it travels home
    EXPECT_EQ(ScoreHandler::instance->score, 4);

    platform::SceneObject* crate = engine->ActiveScene().CreateObject("Crate");
    Pool().OnTriggerBegin(*crate->AddComponent<platform::BoxCollider2D>());
    EXPECT_EQ(ScoreHandler::instance->score, 4);
}

}  // namespace
}  // namespace vellix::testing
