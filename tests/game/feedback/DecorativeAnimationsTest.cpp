/*
 * Drives small decorative animations on a real engine in steps of 1/60 s and checks the colours,
 * positions, scales and rotations they leave on their objects. The add helpers build an object
 * while it is inactive, fill in its component's fields and activate it last, after which a test
 * advances time with Frames. Further cases cover a frozen clock, empty lists, durations of zero,
 * below zero or NaN, and repeated hiding and showing. The time scale and the like reward's
 * instance are static, so what a test sets there has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/feedback/ConstantColorChange.h"
#include "game/feedback/ConstantMoveLateral.h"
#include "game/feedback/DebugSprite.h"
#include "game/feedback/FanAnimation.h"
#include "game/services/LikeUsButton.h"
#include "game/services/FBLikeToUnlock.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vellix {
namespace {

using platform::Rgba;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// The like reward with a liked page.
class LikedPage : public FBLikeToUnlock {
public:
    bool IsLiked() const override { return true; }
};

/// A picture, a screen element, a fan with its arrow and a like button with its text, each on
/// an object of its own, in a bare scene.
class DecorativeAnimationsTest : public ::testing::Test {
public:
    // The time scale is set through a static call and would outlast this fixture's engine. A test
    // that ends while frozen, as the one on the frozen game does, would leave the next test with a
    // clock that stands still.
    ~DecorativeAnimationsTest() override { platform::Time::SetTimeScale(1.0f); }

    // The object comes back inactive; the caller activates it once its components and their fields
    // are in place.
    SceneObject* AddElement(const std::string& name, Vec2 position = {}) {
        SceneObject* object = engine.ActiveScene().CreateInactiveObject(name);
        object->AddComponent<platform::RectTransform>()->SetAnchoredPosition(position);
        return object;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(kStep);
    }
    static Vec2 Position(const SceneObject* object) {
        return object->GetComponent<platform::RectTransform>()->AnchoredPosition();
    }
    static Rgba Colour(const SceneObject* object) { return object->GetComponent<platform::Image>()->Color(); }
    static bool Finite(Rgba c) {
        return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
    }

    // The picture starts white, a colour in none of the lists used here, so a listed colour on it
    // shows that the cycle painted it.
    ConstantColorChange* AddColourCycle(std::vector<Rgba> colours, float segment) {
        SceneObject* object = AddElement("Picture");
        object->AddComponent<platform::Image>()->SetColor(Rgba::White());
        auto* cycle = object->AddComponent<ConstantColorChange>();
        cycle->colors = std::move(colours);
        cycle->thickColorChange = segment;
        object->SetActive(true);
        return cycle;
    }
    // The blades and the arrow are objects of their own, not children of the fan, so they are
    // activated separately and before it. The arrow starts at (5, 1): the x is there to be kept,
    // and the y differs from the first height in the stepping test.
    FanAnimation* AddFan(std::vector<float> heights, float stepTime) {
        SceneObject* object = AddElement("Fan");
        auto* fan = object->AddComponent<FanAnimation>();
        fan->fan = AddElement("Blades");
        fan->arrowLight = AddElement("Arrow", {5.0f, 1.0f});
        fan->fan->SetActive(true);
        fan->arrowLight->SetActive(true);
        fan->ArrowAnimationPositionsY = std::move(heights);
        fan->arrowStepTime = stepTime;
        object->SetActive(true);
        return fan;
    }
    LikeUsButton* AddLikeButton(float velocity) {
        SceneObject* button = AddElement("LikeButton");
        // The description hangs under the still inactive button, so the two go live together at
        // the last SetActive.
        SceneObject* text = engine.ActiveScene().CreateObject("Description", button);
        text->AddComponent<platform::RectTransform>();
        auto* like = button->AddComponent<LikeUsButton>();
        like->descriptionText = text;
        like->animationVelocity = velocity;
        button->SetActive(true);
        return like;
    }

    platform::Engine engine;
};

TEST_F(DecorativeAnimationsTest, AColourCycleFadesIntoEachColourInAboutThirteenFramesAndOneColourHolds) {
    const Rgba red{1, 0, 0, 1};
    const Rgba blue{0, 0, 1, 1};
    SceneObject* picture = &AddColourCycle({red, blue}, 0.2f)->Owner();
    for (const Rgba& next : {red, blue, red}) {
        int frames = 0;
        // The fade must land on the colour exactly, since this compares without tolerance; the
        // limit of 30 frames ends the loop if it does not. A segment of 0.2 s is 12 steps of 1/60
        // s, and the bounds of 13 and 14 leave a frame or two for the end colour to show.
        while (Colour(picture) != next && frames < 30) {
            Frames(1);
            ++frames;
        }
        EXPECT_GE(frames, 13);
        EXPECT_LE(frames, 14);
    }

    SceneObject* single = &AddColourCycle({red}, 0.2f)->Owner();
    // These 2 s are ten segments of 0.2 s, so a list of one colour has had time to come round to
    // itself repeatedly.
    Frames(120);
    EXPECT_EQ(Colour(single), red);
}

TEST_F(DecorativeAnimationsTest, TheMoveSwingsTenUnitsEachWayFromTheMiddleTowardsTheLeft) {
    SceneObject* element = AddElement("Hint", {50.0f, 20.0f});
    element->AddComponent<ConstantMoveLateral>()->animationCycleSpeed = 0.5f;
    element->SetActive(true);
    Frames(1);
    EXPECT_LT(Position(element).x, 50.0f);
    float lowest = 50.0f;
    float highest = 50.0f;
    // The 120 frames are 2 s, four times the 0.5 s set above, which gives the swing time to touch
    // both ends. The ends are then compared as 40 and 60 almost to the last bit, so a turn that
    // overshoots or falls short fails.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        lowest = std::min(lowest, Position(element).x);
        highest = std::max(highest, Position(element).x);
        EXPECT_EQ(Position(element).y, 20.0f);
    }
    EXPECT_FLOAT_EQ(lowest, 40.0f);
    EXPECT_FLOAT_EQ(highest, 60.0f);
}

TEST_F(DecorativeAnimationsTest, ShowingAndHidingMidSwingOrMidBreathNeverMovesTheRestingPlace) {
    SceneObject* element = AddElement("Hint", {50.0f, 20.0f});
    auto* swing = element->AddComponent<ConstantMoveLateral>();
    swing->animationCycleSpeed = 0.3f;
    element->SetActive(true);
    LikeUsButton* like = AddLikeButton(0.2f);
    SceneObject* text = like->descriptionText.Get();
    for (int showing = 0; showing < 20; ++showing) {
        // The product is taken before the remainder, so the waits run 3, 8, 13, 18, 6 and so on,
        // between 3 and 19 frames. Hiding therefore catches the swing and the breath at many
        // different phases.
        Frames(3 + 5 * showing % 17);
        element->SetActive(false);
        like->Owner().SetActive(false);
        Frames(1);
        element->SetActive(true);
        like->Owner().SetActive(true);
    }
    // Both resting values must be exactly those from before the first showing. Taking them anew at
    // each showing would pick up a displaced position or a shrunken scale, and the error would
    // build up over the 20 rounds.
    EXPECT_EQ(swing->Centre(), (Vec2{50.0f, 20.0f}));
    EXPECT_EQ(like->InitialScale(), (Vec3{1.0f, 1.0f, 1.0f}));
    Frames(200);
    EXPECT_GE(Position(element).x, 40.0f - 1e-4f);
    EXPECT_LE(Position(element).x, 60.0f + 1e-4f);
    EXPECT_GE(text->LocalScale().x, 0.95f - 1e-6f);
    EXPECT_LE(text->LocalScale().x, 1.0f + 1e-6f);
}

// The speed is along the scale's diagonal: at 0.2 a second each axis moves 0.2 / sqrt(3), so the
// description takes about 26 frames to shrink by 0.05 and as long to grow back.
TEST_F(DecorativeAnimationsTest, TheLikeDescriptionBreathesInAndOutAtItsSpeed) {
    LikeUsButton* like = AddLikeButton(0.2f);
    const SceneObject* text = like->descriptionText.Get();
    const float axisStep = 0.2f * kStep / std::sqrt(3.0f);
    std::vector<float> scales;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        scales.push_back(text->LocalScale().x);
    }
    // Entry i is the scale after i + 1 frames, so entry 5 has taken six steps: 1 - 6 * 0.00192 is
    // about 0.988.
    EXPECT_NEAR(scales[5], 1.0f - 6 * axisStep, 1e-4f) << "at its speed";
    const auto smallest = std::min_element(scales.begin(), scales.end());
    EXPECT_NEAR(*smallest, 0.95f, 1e-6f);
    // The quotient 0.05 / 0.00192 rounds up to 26 frames, which is entry 25; one frame either way
    // is accepted.
    EXPECT_NEAR(smallest - scales.begin(), std::ceil(0.05f / axisStep) - 1, 1);
    // The search starts at the smallest scale so that the large values from before the shrinking
    // cannot satisfy it. Growing back must end on 1 exactly.
    EXPECT_EQ(*std::max_element(smallest, scales.end()), 1.0f) << "and back at its size";
}

TEST_F(DecorativeAnimationsTest, TheFanTurnsAndTheArrowStepsThroughItsHeightsKeepingItsX) {
    FanAnimation* fan = AddFan({10.0f, 20.0f, 30.0f}, 0.3f);
    fan->fanSpeed = -450.0f;
    std::vector<float> visited;
    // The height is read before each frame, so the first entry shows that activation alone put the
    // arrow at 10. A step of 0.3 s then gives 20 after 0.3 s, 30 after 0.6 s and 10 again after
    // 0.9 s, all within this one second.
    for (int frame = 0; frame < 60; ++frame) {
        const float y = Position(fan->arrowLight.Get()).y;
        if (visited.empty() || visited.back() != y) visited.push_back(y);
        Frames(1);
    }
    EXPECT_EQ(visited, (std::vector<float>{10.0f, 20.0f, 30.0f, 10.0f}));
    EXPECT_EQ(Position(fan->arrowLight.Get()).x, 5.0f);
    // One second at -450 degrees a second is -450, and fmod keeps the sign of its first argument,
    // so the expected rotation is -90.
    EXPECT_NEAR(fan->fan->LocalRotation(), std::fmod(-450.0f * 60 * kStep, 360.0f), 1e-3f);
}

TEST_F(DecorativeAnimationsTest, EverythingHoldsStillWhileTheGameIsFrozen) {
    SceneObject* picture = &AddColourCycle({Rgba{1, 0, 0, 1}, Rgba{0, 1, 0, 1}}, 0.2f)->Owner();
    SceneObject* element = AddElement("Hint", {0.0f, 0.0f});
    element->AddComponent<ConstantMoveLateral>();
    element->SetActive(true);
    FanAnimation* fan = AddFan({1.0f, 2.0f}, 0.1f);
    LikeUsButton* like = AddLikeButton(0.3f);
    // Seven frames are about 0.117 s: past the fan's 0.1 s step and part-way through the 0.2 s
    // colour fade, so the freeze catches things in motion.
    Frames(7);
    platform::Time::SetTimeScale(0.0f);
    Frames(1);  // the colour of the last running frame lands at the end of the next
    const Rgba colour = Colour(picture);
    const Vec2 place = Position(element);
    const float turn = fan->fan->LocalRotation();
    const float arrow = Position(fan->arrowLight.Get()).y;
    const Vec3 text = like->descriptionText->LocalScale();
    Frames(60);
    EXPECT_EQ(Colour(picture), colour);
    EXPECT_EQ(Position(element), place);
    EXPECT_EQ(fan->fan->LocalRotation(), turn);
    EXPECT_EQ(Position(fan->arrowLight.Get()).y, arrow);
    EXPECT_EQ(like->descriptionText->LocalScale(), text);
}

struct DegenerateCase {
    const char* name;
    float timeScale;
    // Builds the behaviour under test through the fixture's helpers. It reaches them by a
    // reference to the base fixture, which is why those helpers are public and not protected.
    std::function<platform::Behaviour*(DecorativeAnimationsTest&)> make;
    // Whether the behaviour has no routine left after 30 frames; the check works both ways, so a
    // routine that stops early fails as well.
    bool routineEnds;
};

TEST_F(DecorativeAnimationsTest, EmptyListsAndZeroDurationsNeitherStallNorProduceNaN) {
    const Rgba red{1, 0, 0, 1};
    const std::vector<DegenerateCase> table{
        {"no colours", 1.0f, [](auto& t) { return t.AddColourCycle({}, 0.2f); }, true},
        {"a colour change of 0 s", 1.0f, [red](auto& t) { return t.AddColourCycle({red}, 0.0f); }, false},
        {"a colour change of -1 s", 1.0f, [red](auto& t) { return t.AddColourCycle({red}, -1.0f); }, false},
        {"a colour change of 0 s, paused", 0.0f, [red](auto& t) { return t.AddColourCycle({red}, 0.0f); }, false},
        {"a colour change of no number", 1.0f, [red](auto& t) { return t.AddColourCycle({red}, kNaN); }, false},
        {"no arrow heights", 1.0f, [](auto& t) { return t.AddFan({}, 0.3f); }, true},
        {"an arrow step of 0 s", 1.0f,
         [](auto& t) {
             return t.AddFan({1.0f, 2.0f}, 0.0f);
         },
         false},
    };
    for (const DegenerateCase& row : table) {
        SCOPED_TRACE(row.name);
        platform::Time::SetTimeScale(row.timeScale);
        platform::Behaviour* behaviour = row.make(*this);
        // Coming back from these frames is itself part of the test: a routine that looped over
        // zero-length steps without yielding would hang here.
        Frames(30);
        EXPECT_EQ(behaviour->RunningRoutineCount() == 0, row.routineEnds);
        if (const auto* image = behaviour->Owner().GetComponent<platform::Image>()) {
            EXPECT_TRUE(Finite(image->Color()));
            // Red is required just where time runs and the cycle goes on. An empty list has no
            // colour to paint, and in the paused row the colour is merely required to be finite.
            if (row.timeScale > 0.0f && !row.routineEnds) {
                EXPECT_EQ(image->Color(), red);
            }
        }
        platform::Time::SetTimeScale(1.0f);
        behaviour->Owner().SetActive(false);
    }
}

TEST_F(DecorativeAnimationsTest, ASwingLegOfZeroOrLessJumpsBetweenTheEnds) {
    for (const float leg : {0.0f, -1.0f, kNaN}) {
        SceneObject* element = AddElement("Hint", {0.0f, 0.0f});
        element->AddComponent<ConstantMoveLateral>()->animationCycleSpeed = leg;
        element->SetActive(true);
        for (int frame = 0; frame < 10; ++frame) {
            Frames(1);
            const float x = Position(element).x;
            // Each comparison is false for NaN, so a position that is not a number fails here too.
            // The middle, 0, is accepted next to the two ends.
            EXPECT_TRUE(x == -10.0f || x == 10.0f || x == 0.0f) << x;
        }
        element->SetActive(false);
    }
}

TEST_F(DecorativeAnimationsTest, TheLikeButtonHidesForGoodOnceLikedAndLivesOnWithoutALikeReward) {
    LikeUsButton* like = AddLikeButton(0.2f);
    Frames(10);
    EXPECT_TRUE(like->Owner().ActiveSelf()) << "no like reward in the scene: it shows";
    SceneObject* reward = engine.ActiveScene().CreateObject("FBLikeToUnlock");
    reward->AddComponent<LikedPage>();
    Frames(1);
    EXPECT_FALSE(like->Owner().ActiveSelf());
    // The pointer is static while the reward belongs to this test's scene, so it is cleared before
    // the engine goes away.
    FBLikeToUnlock::instance = nullptr;
}

TEST_F(DecorativeAnimationsTest, ADescriptionWithNoSpeedKeepsItsSize) {
    LikeUsButton* like = AddLikeButton(0.0f);
    // At the 0.2 used elsewhere the text would be at its smallest after about 26 frames, so 60
    // frames would show a shrink.
    Frames(60);
    EXPECT_EQ(like->descriptionText->LocalScale(), (Vec3{1.0f, 1.0f, 1.0f}));
}

TEST_F(DecorativeAnimationsTest, AMarkerSpriteIsHiddenAtRunTime) {
    SceneObject* marker = AddElement("Marker");
    auto* image = marker->AddComponent<platform::Image>();
    marker->AddComponent<DebugSprite>();
    marker->SetActive(true);
    Frames(1);
    EXPECT_FALSE(image->Enabled());
}

}  // namespace
}  // namespace vellix
