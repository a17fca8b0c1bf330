/*
 * Drives power-ups through a scene built by the shared game fixture: placement by the spawner, the
 * countdown timer, the hit handler, each kind's effect on a ball, and the grow and shrink
 * animations. Set-up registers templates, builds the scene and then empties the shared call list,
 * so a test reads only what its own actions recorded. Most tests call the trigger handler
 * directly, advance the engine by a counted number of frames, and compare scales, fill amounts and
 * call order. The last fixture lets balls fly into the power-up instead, to check which layers may
 * take one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallsManager.h"
#include "game/feedback/PlusEffectText.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/powerups/PowerUp.h"
#include "game/powerups/PowerupScene.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/powerups/PowerupTestScene.h"
#include "game/powerups/pwr_AppearIncrease.h"
#include "game/powerups/pwr_DisappearDecrease.h"
#include "game/layout/GameLayers.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"

namespace vellix::testing {
namespace {

using platform::ObjectTemplate;
using platform::PhysicsLayers;
using platform::SceneObject;
using platform::Vec3;

using CallList = std::vector<std::string>;

// The timer and spawner pointers refer to components held by scene objects, so they are valid only
// while the scene made in SetUp lives.
class PowerupTest : public GameFixture {
protected:
    // Templates come first because ObjectTemplate::Load finds them by name further down. The call
    // list is cleared last, so nothing recorded during set-up shows up in a test's exact
    // comparison.
    void SetUp() override {
        RegisterTestPowerUps();
        PowerupScene::RegisterTemplates();
        BuildScene();
        StopStartingBatch();
        // GameLayers::Define is not run here, unlike in the physics fixture below, so this layer
        // name is given by hand.
        PhysicsLayers::Define(13, "PowerUp");
        Scene().CreateObject("PowerupSounds")->AddComponent<PowerupSounds>();
        timer = BuildTestTimer(Scene());
        SceneObject* place = Scene().CreateObject("PowerupSpawner");
        spawner = place->AddComponent<PowerupSpawner>();
        // The order matters: latestPowerUp is an index into this table, and the replacement test
        // takes 0 to mean "TestPowerUp" and 1 to mean "TestPowerUpB".
        spawner->powerUps = {ObjectTemplate::Load("TestPowerUp"), ObjectTemplate::Load("TestPowerUpB")};
        Calls().clear();
    }
    platform::Scene& Scene() { return engine->ActiveScene(); }
    /// Places a template at position and runs its first frame.
    PowerUp* Place(const std::string& name, Vec3 position = {}) {
        // The frame that follows lets the new power-up announce itself and start its timer before
        // the caller looks. The returned pointer dangles once the power-up is destroyed; tests
        // that outlive it hold a platform::Ref to its object.
        SceneObject* placed = ObjectTemplate::Load(name).Instantiate(position);
        RunFrames(1);
        return placed->GetComponent<PowerUp>();
    }
    /// A resting ball flown into the power-up (its trigger handler called as the physics would).
    static void Hit(PowerUp& powerUp, const Ball& ball) { powerUp.OnTriggerBegin(*ball.collider); }
    std::vector<PowerUp*> LivePowerUps() { return Scene().FindAll<PowerUp>(); }
    /// Destroys the power-up in the field and lets the spawner see it gone.
    void ClearField() {
        // LivePowerUps returns a vector of its own, so destroying objects does not disturb the
        // loop. The frame afterwards is needed for the removal to take effect and for
        // powerUpActive to drop.
        for (PowerUp* powerUp : LivePowerUps()) platform::Destroy(&powerUp->Owner());
        RunFrames(1);
    }

    RecordingTimer* timer = nullptr;
    PowerupSpawner* spawner = nullptr;
};

// --- Spawner ---------------------------------------------------------------------------------

TEST_F(PowerupTest, TheSpawnerNeverDrawsTheSameTemplateTwiceAndCopesWithOneOrNone) {
    // With one template the rule against repeats has to give way, so index 0 comes up every time;
    // with none, each ask ends without a placement.
    struct Case {
        int templates;
        std::vector<int> expected;  // indices drawn in six placements (-1: none placed)
    };
    const Case cases[] = {{1, {0, 0, 0, 0, 0, 0}}, {0, {-1, -1, -1, -1, -1, -1}}};
    // Two templates: strict alternation from whichever came first.
    std::vector<int> drawn;
    // The field is cleared after every draw, because an ask made while a power-up is present is
    // dropped and would leave latestPowerUp unchanged.
    for (int i = 0; i < 8; ++i) {
        spawner->SpawnRandomPowerup();
        drawn.push_back(spawner->latestPowerUp);
        ASSERT_EQ(LivePowerUps().size(), 1u);
        const Vec3 at = LivePowerUps().front()->Owner().Position();
        // The placement must lie within a circle of radius spawnOffset around the origin; the
        // small margin absorbs float rounding at the rim.
        EXPECT_LE(std::hypot(at.x, at.y), spawner->spawnOffset + 1e-5f);
        ClearField();
        EXPECT_FALSE(spawner->powerUpActive);
    }
    for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_NE(drawn[i], drawn[i - 1]) << "placement " << i;

    for (const Case& c : cases) {
        platform::LogCapture log;
        // The table only shrinks here, from two templates to one to none, so the cases must stay
        // in this order. The one-template case keeps "TestPowerUp".
        spawner->powerUps.resize(static_cast<std::size_t>(c.templates));
        // Forgets the last draw of the previous case, so that it cannot influence the first draw
        // of this one.
        spawner->latestPowerUp = -1;
        std::vector<int> indices;
        for (int i = 0; i < 6; ++i) {
            const int before = spawner->Placements();
            spawner->SpawnRandomPowerup();
            // The placement count decides whether something was placed; latestPowerUp alone could
            // still hold the index of an earlier draw.
            indices.push_back(spawner->Placements() > before ? spawner->latestPowerUp : -1);
            ClearField();
        }
        EXPECT_EQ(indices, c.expected) << c.templates << " templates";
        int warnings = 0;
        for (const auto& entry : log.Entries())
            warnings += entry.text.find("no power-up templates") != std::string::npos;
        EXPECT_EQ(warnings, c.templates == 0 ? 1 : 0) << "logged once, not on every ask";
    }
}

// Two guards are checked: a second ask is dropped while a power-up is present, whether it comes
// from code or from the key, and stopping the spawner's routines releases the flag even though the
// power-up is still there.
TEST_F(PowerupTest, OnePowerUpAtATimeAndAStoppedWatchDoesNotBlockTheNext) {
    spawner->SpawnRandomPowerup();
    spawner->SpawnRandomPowerup();  // the same frame: dropped
    platform::Input::QueueKeyDown(platform::Key::Q);
    RunFrames(1);  // Q while one is present: dropped too
    EXPECT_EQ(spawner->Placements(), 1);
    EXPECT_EQ(LivePowerUps().size(), 1u);
    EXPECT_TRUE(spawner->powerUpActive);

    spawner->StopAllRoutines();  // the watch ends with its power-up still in the field
    EXPECT_FALSE(spawner->powerUpActive);
    ClearField();
    // The release gets a frame of its own, so the next key-down counts as a fresh press rather
    // than a key still held.
    platform::Input::QueueKeyUp(platform::Key::Q);
    RunFrames(1);
    platform::Input::QueueKeyDown(platform::Key::Q);
    RunFrames(1);
    EXPECT_EQ(spawner->Placements(), 2) << "Q places one when the field is free";
}

// Placing by name ignores the one-at-a-time rule that random placement keeps: the old power-up
// goes and the new one takes over the flag. An unknown name returns false.
TEST_F(PowerupTest, APlacementByNameReplacesThePowerUpInTheField) {
    spawner->SpawnRandomPowerup();
    const int first = spawner->latestPowerUp;
    const std::string other = first == 0 ? "TestPowerUpB" : "TestPowerUp";
    EXPECT_TRUE(spawner->SpawnPowerupNamed(other));
    RunFrames(1);
    ASSERT_EQ(LivePowerUps().size(), 1u);
    EXPECT_EQ(LivePowerUps().front()->Owner().Name(), other);
    EXPECT_TRUE(spawner->powerUpActive) << "the old watch must not clear the new placement's flag";
    EXPECT_FALSE(spawner->SpawnPowerupNamed("NoSuchKind"));

    // The lookup accepts a kind with or without its "pwr_" prefix. The wanted entry sits at index
    // 1, so an answer of 0 by default would be noticed.
    spawner->powerUps = {ObjectTemplate::Load("pwr_DoubleSize"), ObjectTemplate::Load("pwr_MoreBalls")};
    EXPECT_EQ(spawner->IndexOf("MoreBalls"), 1);
    EXPECT_EQ(spawner->IndexOf("pwr_MoreBalls"), 1);
}

// --- Timer -----------------------------------------------------------------------------------

TEST_F(PowerupTest, TheTimerEmptiesOverItsTimeStandsStillInPauseAndShrinksAway) {
    timer->fill->SetFillAmount(0.3f);  // what a cut-off timer left
    timer->ActivateTimerAt({0.5f, 0.5f, 0.0f}, 5.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(timer->fill->FillAmount(), 1.0f) << "a new timer starts full";
    EXPECT_TRUE(timer->fill->Enabled());
    EXPECT_EQ(timer->fill->Color(), platform::Rgba(1.0f, 0.0f, 0.0f, 1.0f));
    RunFrames(Frames(1.0));
    engine->SetTimeScale(0.0f);
    RunFrames(1);  // the fill shows the step taken before the pause
    const float atOneSecond = timer->fill->FillAmount();
    RunFrames(Frames(1.0));
    EXPECT_EQ(timer->fill->FillAmount(), atOneSecond) << "paused";
    engine->SetTimeScale(1.0f);
    // The paused second does not count: 1.0 s before it and 1.5 s after make 2.5 s of 5 s, hence a
    // fill of one half.
    RunFrames(Frames(1.5));
    EXPECT_NEAR(timer->fill->FillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(timer->Owner().LocalScale(), timer->originalScale);
    // Now 5.05 s have run: the fill is empty and the shrink has just begun. The next 0.35 s carry
    // it past the shrink's 0.3 s, to a scale of exactly zero.
    RunFrames(Frames(2.55));
    EXPECT_EQ(timer->fill->FillAmount(), 0.0f);
    EXPECT_LT(timer->Owner().LocalScale().x, timer->originalScale.x) << "shrinking once the counter passed 1";
    RunFrames(Frames(0.35));
    EXPECT_EQ(timer->Owner().LocalScale(), Vec3::Zero());
    EXPECT_FALSE(timer->Shown());
}

// The next power-up's timer cuts off the one still running: it starts full, and the old one's
// end (its fill reaching 0, its shrink) never comes.
TEST_F(PowerupTest, ANewTimerCutsOffTheOneStillRunning) {
    timer->ActivateTimerAt({}, 5.0f, platform::Rgba::White());
    RunFrames(Frames(3.0));
    timer->ActivateTimerAt({1.0f, 0.0f, 0.0f}, 5.0f, platform::Rgba::White());
    // One second into the new 5 s timer leaves 1 - 1/5 = 0.8. After 2.5 s more it stands at 1 -
    // 3.5/5 = 0.3, while the first timer, begun 3 s earlier, would have run out 1.5 s ago.
    RunFrames(Frames(1.0));
    EXPECT_NEAR(timer->fill->FillAmount(), 0.8f, 0.01f);
    RunFrames(Frames(2.5));  // past the end of the first
    EXPECT_NEAR(timer->fill->FillAmount(), 0.3f, 0.01f);
    EXPECT_EQ(timer->Owner().LocalScale(), timer->originalScale);
    EXPECT_TRUE(timer->Shown());
}

// Ending a timer early freezes its fill at 2.5 of 5 s, one half, while the whole object shrinks
// from its original scale.
TEST_F(PowerupTest, DeactivatingTheTimerKeepsItsFillAndShrinksFromFullSize) {
    timer->ActivateTimerAt({}, 5.0f, platform::Rgba::White());
    RunFrames(Frames(2.5));
    timer->DeactivateTimer();
    RunFrames(Frames(0.15));
    EXPECT_NEAR(timer->fill->FillAmount(), 0.5f, 0.01f);
    // Halfway through the 0.3 s shrink the scale is about one half. The tolerance allows for
    // roughly one frame: at 60 frames per second a frame is (1/60)/0.3, about 0.056 of the shrink.
    EXPECT_NEAR(timer->Owner().LocalScale().x, timer->originalScale.x * 0.5f, 0.06f);
    RunFrames(Frames(0.2));
    EXPECT_EQ(timer->Owner().LocalScale(), Vec3::Zero());
}

// A lifetime of nothing once divided by zero (or counted backwards for ever).
TEST_F(PowerupTest, APowerUpWithoutALifetimeEndsAtOnceWithItsTimer) {
    // NaN is listed because every ordered comparison with it is false, so a plain "zero or less"
    // test would let it through.
    for (const float lifetime : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // Set on the template's root, so that the instance placed on the next line is created with
        // this lifetime.
        ObjectTemplate::Load("TestPowerUp").Root()->GetComponent<PowerUp>()->pwrTime = lifetime;
        PowerUp* powerUp = Place("TestPowerUp");
        EXPECT_TRUE(powerUp->Ending()) << lifetime;
        EXPECT_EQ(powerUp->TimeLeft(), 0.0f);
        EXPECT_EQ(timer->fill->FillAmount(), 1.0f);
        // A Ref turns false when its object is destroyed, which makes the removal testable; the
        // raw powerUp pointer must not be used after that.
        const platform::Ref<SceneObject> object = &powerUp->Owner();
        RunFrames(Frames(0.4));
        EXPECT_FALSE(object) << "gone after its shrink, lifetime " << lifetime;
        EXPECT_EQ(timer->Owner().LocalScale(), Vec3::Zero());
    }
}

// --- The hit ---------------------------------------------------------------------------------

TEST_F(PowerupTest, AHitRunsItsStepsInOrderAndAUsedUpPowerUpTakesNoMore) {
    ObjectTemplate::Load("TestPowerUp").Root()->GetComponent<PowerUp>()->destroyOnTake = true;
    PowerUp* powerUp = Place("TestPowerUp", {0.5f, 1.0f, 0.0f});
    EXPECT_EQ(Calls(), (CallList{"PlayPowerUpSpawn", "Activate", "ActivateTimerAt"}));
    Calls().clear();
    const std::shared_ptr<Ball> first = AddBall({0.5f, 1.0f});
    // A shot with zero velocity: the ball counts as fired but stays where the power-up is.
    first->Shot({0.0f, 0.0f, 0.0f}, true, false);
    Hit(*powerUp, *first);
    // The entry "Effect on Anti_powerup" shows that the ball changes layer before the effect runs.
    // The timer and the power-up itself are ended last, and only because destroyOnTake is set.
    EXPECT_EQ(Calls(), (CallList{"PlayPowerUpHit", "SpawnHitMessage after the particle", "Effect on Anti_powerup",
                                 "DeactivateTimer", "Deactivate"}));
    SceneObject* burst = Scene().Find("HitParticle");
    ASSERT_NE(burst, nullptr);
    const platform::Ref<SceneObject> burstLeft = burst;
    EXPECT_EQ(burst->Position(), Vec3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(burst->LocalScale(), Vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(burst->GetComponent<platform::ParticleSystem>()->Main().startColor, powerUp->timerColor);
    SceneObject* message = Scene().Find("TestHitMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Position(), Vec3(0.5f, 1.4f, 0.0f));

    Calls().clear();
    Hit(*powerUp, *AddBall({0.5f, 1.0f}));  // during the shrink
    EXPECT_TRUE(Calls().empty()) << "a used-up power-up pays nothing twice";
    EXPECT_EQ(powerUp->Hits(), 1);
    const platform::Ref<SceneObject> object = &powerUp->Owner();
    RunFrames(Frames(0.2));
    EXPECT_EQ(powerUp->graphicTransform->LocalScale(), Vec3(0.5f, 0.5f, 1.0f)) << "the pulse was stopped";
    // 0.45 s after the hit the 0.3 s shrink is over and the object is gone. The burst is a
    // separate object and outlives it: still there at 2.85 s, gone at 3.05 s.
    RunFrames(Frames(0.25));
    EXPECT_FALSE(object);
    RunFrames(Frames(2.4));
    EXPECT_TRUE(burstLeft) << "the burst shows for 3 s";
    RunFrames(Frames(0.2));
    EXPECT_FALSE(burstLeft) << "and then removes itself";
}

// With destroyOnTake unset, hits neither end the power-up nor touch its timer; only the 5 s
// lifetime does. The three hits land in one frame, and the graphic still peaks at double its
// resting 0.5, so their pulses do not multiply.
TEST_F(PowerupTest, APowerUpThatStaysChangesEveryBallAndEndsWithItsLifetime) {
    PowerUp* powerUp = Place("TestPowerUp");
    Calls().clear();
    for (int i = 0; i < 3; ++i) Hit(*powerUp, *AddBall({0.0f, 0.0f}));
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "PlayPowerUpHit"), 3);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "DeactivateTimer"), 0);
    RunFrames(Frames(0.1));
    EXPECT_NEAR(powerUp->graphicTransform->LocalScale().x, 1.0f, 0.01f) << "the pulse doubles the graphic";
    RunFrames(Frames(0.15));
    EXPECT_EQ(powerUp->graphicTransform->LocalScale(), Vec3(0.5f, 0.5f, 1.0f)) << "and brings it back";

    // This brings the time since placement to about 4.85 s, leaving 0.15 s; the tolerance covers
    // the extra frame run by Place. Another 0.2 s crosses the end.
    RunFrames(Frames(4.6));
    EXPECT_FALSE(powerUp->Ending());
    EXPECT_NEAR(powerUp->TimeLeft(), 0.15f, 0.02f);
    RunFrames(Frames(0.2));
    EXPECT_TRUE(powerUp->Ending());
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Deactivate"), 1);
    const platform::Ref<SceneObject> object = &powerUp->Owner();
    RunFrames(Frames(0.4));
    EXPECT_FALSE(object);
}

// Its lifetime over, a power-up shrinks for 0.3 s with its trigger live: a ball that reaches it
// then is changed in full. Only what a ball used up (a diamond) changes no second ball.
TEST_F(PowerupTest, ABallReachingAPowerUpInItsShrinkIsStillChanged) {
    struct Case {
        bool destroyOnTake;
        int effects;  ///< of two balls in the shrink
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.destroyOnTake ? "used up by a ball" : "changes every ball");
        ObjectTemplate::Load("TestPowerUp").Root()->GetComponent<PowerUp>()->destroyOnTake = c.destroyOnTake;
        PowerUp* powerUp = Place("TestPowerUp");
        // 5.05 s is just past the 5 s lifetime, so both hits fall early in the 0.3 s shrink.
        RunFrames(Frames(5.05));
        ASSERT_TRUE(powerUp->Ending());
        Calls().clear();
        Hit(*powerUp, *AddBall({0.0f, 0.0f}));
        Hit(*powerUp, *AddBall({0.0f, 0.0f}));
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Effect on Anti_powerup"), c.effects);
        EXPECT_EQ(powerUp->Hits(), c.effects);
        // The list was cleared after the ending had begun, so a zero here means that no hit
        // started a second one, not even the hit that used the power-up up.
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Deactivate"), 0) << "one ending";
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "DeactivateTimer"), 0) << "its timer ran out by itself";
        ClearField();
    }
}

// A real ball hits first, so the count stands at 1 and the crate is tested against a handler known
// to respond.
TEST_F(PowerupTest, CollidersThatBelongToNoBallAreIgnored) {
    PowerUp* powerUp = Place("TestPowerUp");
    Calls().clear();
    SceneObject* crate = Scene().CreateObject("Crate");
    Hit(*powerUp, *AddBall({0.0f, 0.0f}));
    Calls().clear();
    powerUp->OnTriggerBegin(*crate->AddComponent<platform::BoxCollider2D>());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(powerUp->Hits(), 1);
}

// --- The kinds -------------------------------------------------------------------------------

TEST_F(PowerupTest, EachKindChangesTheBallThatFliesIntoIt) {
    struct Case {
        const char* kind;
        bool doubleSize;
    };
    const Case cases[] = {{"pwr_DoubleSize", false}, {"pwr_DoubleSize", true},     {"pwr_GetDiamonds", false},
                          {"pwr_GetDiamonds", true}, {"pwr_IncreaseLevel", false}, {"pwr_IncreaseLevel", true},
                          {"pwr_MoreBalls", false},  {"pwr_MoreBalls", true},      {"pwr_Splitball", false},
                          {"pwr_Splitball", true}};
    // Each case moves 0.4 to the right before placing, so the ten run from x = -1.6 to x = 2.0 and
    // none reuses an earlier spot.
    float x = -2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.doubleSize ? " double" : ""));
        x += 0.4f;
        const Vec3 at{x, 0.5f, 0.0f};
        PowerUp* powerUp = Place(c.kind, at);
        const std::shared_ptr<Ball> ball = Ball::Create(at, 2, c.doubleSize, false);
        BallsManager::instance->ballsList.push_back(ball);
        // Counted after the test's own ball has joined the list, so the difference taken later
        // holds only balls made by the power-up. They are appended, so they start at this index.
        const std::size_t ballsBefore = BallsManager::instance->ballsList.size();
        const int pointsBefore = ScoreHandler::instance->specialPoints;
        EXPECT_EQ(powerUp->destroyOnTake, std::string(c.kind) == "pwr_GetDiamonds") << "a diamond is collected once";
        Hit(*powerUp, *ball);
        RunFrames(Frames(0.5));
        const std::string kind = c.kind;
        const auto& balls = BallsManager::instance->ballsList;
        const std::size_t added = balls.size() - ballsBefore;
        EXPECT_EQ(ball->graphicTransform->Layer(), PhysicsLayers::NameToLayer("Anti_powerup"));
        EXPECT_EQ(ball->doubleSize, c.doubleSize || kind == "pwr_DoubleSize");
        EXPECT_EQ(ball->level, kind == "pwr_IncreaseLevel" ? 3 : 2);
        EXPECT_EQ(ScoreHandler::instance->specialPoints - pointsBefore, kind == "pwr_GetDiamonds" ? 1 : 0);
        EXPECT_EQ(added, kind == "pwr_MoreBalls" ? 5u : kind == "pwr_Splitball" ? 1u : 0u);
        for (std::size_t i = ballsBefore; i < balls.size(); ++i) {
            const Ball& made = *balls[i];
            // New balls take the level and size of the ball that hit, whichever kind made them.
            EXPECT_EQ(made.level, 2);
            EXPECT_EQ(made.doubleSize, c.doubleSize);
            const Vec3 position = made.ballTransform->Position();
            // The two kinds that make balls differ in what they hand over: one leaves unfired
            // balls waiting at the spawn point, the other fires its ball at once, already on the
            // layer that keeps it from taking another power-up.
            if (kind == "pwr_MoreBalls") {
                EXPECT_NEAR(position.y, 4.0f, 1e-4f) << "at the spawn point";
                EXPECT_FALSE(made.shootedBall);
            } else {
                EXPECT_TRUE(made.shootedBall);
                EXPECT_GT(made.rigid->Velocity().x, 0.0f) << "fired to the right";
                EXPECT_EQ(made.graphicTransform->Layer(), PhysicsLayers::NameToLayer("Anti_powerup"));
            }
        }
        if (kind == "pwr_IncreaseLevel") {
            const PlusEffectText* message = Scene().FindFirst<PlusEffectText>();
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text->Text(), "+2") << "the level before the climb";
            // Colours are indexed from zero, so level 3, reached from level 2, uses entry 2, while
            // the text still shows the 2 it climbed from.
            EXPECT_EQ(message->text->Color().r, TestLevelColours()[2].r) << "in the colour after it";
        }
        // Long enough for a power-up that stays to expire and shrink away, so the next case starts
        // with an empty field.
        RunFrames(Frames(6.0));
        EXPECT_TRUE(LivePowerUps().empty());
    }
}

// --- Grow in, shrink away ----------------------------------------------------------------------

TEST_F(PowerupTest, TheAppearAndDisappearAnimationsScaleFromAndToNothing) {
    // The starting scale of 2 is deliberately not 1: it shows that the animation sets its own end
    // value instead of returning to the scale it found.
    SceneObject* object = Scene().CreateObject("Thing");
    object->SetLocalScale({2.0f, 2.0f, 2.0f});
    object->AddComponent<pwr_AppearIncrease>();
    EXPECT_EQ(object->LocalScale(), Vec3::Zero()) << "at once";
    RunFrames(1 + Frames(0.15));
    EXPECT_NEAR(object->LocalScale().x, 0.5f, 0.06f);
    RunFrames(Frames(0.3));
    EXPECT_GT(object->LocalScale().x, 0.9f);
    EXPECT_LE(object->LocalScale().x, 1.0f) << "grows to one, not to the scale it had";

    const platform::Ref<SceneObject> gone = object;
    object->AddComponent<pwr_DisappearDecrease>();
    float last = object->LocalScale().x;
    // Advances a single frame at a time so that each intermediate scale is seen and none may
    // exceed the one before.
    while (gone && gone->LocalScale().x > 0.0f) {
        RunFrames(1);
        EXPECT_LE(gone->LocalScale().x, last);
        last = gone->LocalScale().x;
    }
    // The loop ends either when the object is gone or when its scale reaches zero; this tells the
    // two apart. Removal follows within two frames.
    ASSERT_TRUE(gone) << "the last scale set is exactly zero, while the object still exists";
    RunFrames(2);
    EXPECT_FALSE(gone);
}

// --- Layers ------------------------------------------------------------------------------------

class PowerupPhysicsTest : public PowerupTest {
protected:
    // Replaces the base set-up rather than extending it. No spawner is made, so that pointer stays
    // null in tests of this fixture, and only the test templates are registered.
    void SetUp() override {
        RegisterTestPowerUps();
        BuildScene({}, true);
        StopStartingBatch();
        GameLayers::Define();
        Scene().CreateObject("PowerupSounds")->AddComponent<PowerupSounds>();
        timer = BuildTestTimer(Scene());
    }
};

// One power-up per flight: a ball the power-up has moved to "Anti_powerup" flies through another.
TEST_F(PowerupPhysicsTest, OnlyBallsInFlightOnTheirShotLayerTakeAPowerUp) {
    PowerUp* powerUp = Place("TestPowerUp", {0.0f, 0.0f, 0.0f});
    RunFrames(Frames(0.4));  // grown in
    const std::shared_ptr<Ball> taking = Ball::Create({-1.0f, 0.0f}, 1, false, false);
    const std::shared_ptr<Ball> passing = Ball::Create({-1.0f, 0.2f}, 1, false, false);
    for (const auto& ball : {taking, passing}) {
        BallsManager::instance->ballsList.push_back(ball);
        ball->Shot({3.0f, 0.0f, 0.0f}, true, false);
    }
    // At 3 units a second both balls have gone from x = -1 to about -0.4, short of the power-up's
    // centre, when one of them changes layer.
    RunFrames(Frames(0.2));  // out of the launch clearance
    passing->ballProperty->SetAntiPowerUpLayer();
    // Unhindered, the passing ball would be near x = 1.4 by now, well beyond the 0.5 checked
    // below. The single hit then belongs to the other ball.
    RunFrames(Frames(0.6));
    EXPECT_EQ(powerUp->Hits(), 1);
    EXPECT_GT(passing->ballTransform->Position().x, 0.5f) << "it flew through";
}

}  // namespace
}  // namespace vellix::testing
