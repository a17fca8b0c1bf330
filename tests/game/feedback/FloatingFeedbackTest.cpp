/*
 * Checks the texts and pictures that float up from an event and then disappear, both on a screen
 * and in the world. The fixture builds a canvas with the points effect inside it; ActivateEffect
 * makes copies of a hidden template text, and LiveTexts gives the tests those still showing. The
 * screen tests follow one timeline: a rise of 20 units in 0.4 s, then a fade over 0.4 s and 20
 * more units, then removal. They also check that points are merged without loss and that pausing,
 * hiding the screen or a very long frame does not upset the sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/feedback/IncreasePointEffect.h"
#include "game/feedback/PlusEffectSprite.h"
#include "game/feedback/PlusEffectText.h"
#include "game/feedback/PointEffectScene.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix::testing {
namespace {

using platform::Rgba;
using platform::SceneObject;
using platform::Text;
using platform::Vec2;
using platform::Vec3;

// The alpha is below 1 on purpose of the checks: a fade that began from full opacity instead of
// the given colour would give other values.
constexpr Rgba kPink{1.0f, 0.3f, 0.5f, 0.9f};

// Adding 0.5 rounds to the nearest frame. Without it, a product that lands just under a whole
// number, as 0.3 * 60 can in binary, would lose a frame in the cast.
int Frames(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

/// An in-play screen with its points effect, and world objects for the world texts.
class FloatingFeedbackTest : public ::testing::Test {
protected:
    FloatingFeedbackTest() {
        screen = engine.ActiveScene().CreateObject("InGameGUI");
        screen->AddComponent<platform::Canvas>();
        SceneObject* frame = engine.ActiveScene().CreateObject("Frame", screen);
        frame->AddComponent<platform::RectTransform>()->SetSizeDelta({540.0f, 960.0f});
        effect = PointEffectScene::Build(engine.ActiveScene(), frame);
        // One frame passes before a test begins, so the template's state is checked after the
        // scene has started running.
        engine.RunFrames(1);
    }
    // Needs baseText to be set; the last test clears it and must not call this or BasePosition
    // afterwards.
    Text& Base() { return *effect->baseText; }
    Vec2 BasePosition() { return Base().Owner().GetComponent<platform::RectTransform>()->AnchoredPosition(); }
    static Vec2 PositionOf(const Text* text) {
        return text->Owner().GetComponent<platform::RectTransform>()->AnchoredPosition();
    }
    void Run(double seconds) { engine.RunFrames(Frames(seconds)); }

    platform::Engine engine;
    SceneObject* screen = nullptr;
    IncreasePointEffect* effect = nullptr;
};

TEST_F(FloatingFeedbackTest, ThePointsTextDoublesForADoubleSizeBall) {
    struct Case {
        int level;
        bool doubleSize;
        const char* text;
    };
    const Case cases[] = {{1, false, "+1"}, {4, true, "+8"}, {3, true, "+6"}, {3, false, "+3"}};
    // Level 4 at double size gives 4 * 2, so "+8"; level 3 at normal size stays "+3".
    for (const Case& c : cases) EXPECT_EQ(IncreasePointEffect::PointsText(c.level, c.doubleSize), c.text);
}

// Two balls in one frame: one text with both their points, rising and fading, beside the
// template's place.
TEST_F(FloatingFeedbackTest, PointsTextsRiseThenFadeAndLeaveNothingBehind) {
    EXPECT_FALSE(Base().Enabled()) << "the template never shows";
    // The double-size ball of level 4 brings 8 points and the next brings 1. As both come before a
    // frame has run, they must share the text "+9".
    effect->ActivateEffect(4, kPink, true);
    effect->ActivateEffect(1, kPink, false);
    const std::vector<Text*> texts = effect->LiveTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "+9");
    EXPECT_TRUE(texts[0]->Enabled());
    EXPECT_EQ(texts[0]->Color(), kPink) << "alpha included";
    EXPECT_EQ(texts[0]->Owner().Parent(), Base().Owner().Parent());
    // The absolute value lets the text stand on either side of the template; just the distance is
    // fixed.
    EXPECT_EQ(std::fabs(PositionOf(texts[0]).x - BasePosition().x), IncreasePointEffect::kLaneOffset);
    Run(0.2);
    // The climb is 50 units a second, so 0.2 s gives 10 and 0.6 s gives 30. The tolerance of 1
    // covers a little more than one frame's 0.83.
    EXPECT_NEAR(PositionOf(texts[0]).y - BasePosition().y, 10.0f, 1.0f);
    EXPECT_EQ(texts[0]->Color().a, kPink.a) << "full colour while it rises";
    Run(0.4);
    EXPECT_NEAR(PositionOf(texts[0]).y - BasePosition().y, 30.0f, 1.0f);
    // At 0.6 s the fade, which began at 0.4 s, is half done: 0.9 * 0.5 is 0.45. Another 0.25 s
    // goes past the end at 0.8 s.
    EXPECT_NEAR(texts[0]->Color().a, kPink.a * 0.5f, 0.05f);
    EXPECT_EQ(texts[0]->Color().r, kPink.r) << "only alpha changes";
    Run(0.25);
    EXPECT_TRUE(effect->LiveTexts().empty());
    EXPECT_EQ(BasePosition(), PointEffectScene::kTextPosition);
    EXPECT_FALSE(Base().Enabled());
}

// A stream of returns (one every three frames for three seconds): every point shows, and no two
// texts ever stand in the same place, so none prints over another.
TEST_F(FloatingFeedbackTest, ManyReturnsNeverPrintTextsOverEachOther) {
    // A Ref turns false when its object is removed, so a new text at a reused address is not taken
    // for an old one whose points still have to be counted.
    std::vector<std::pair<platform::Ref<Text>, int>> shown;  // each text, with its points as it last read
    for (int frame = 0; frame < 180; ++frame) {
        if (frame % 3 == 0) effect->ActivateEffect(1, kPink, false);
        engine.RunFrames(1);
        const std::vector<Text*> live = effect->LiveTexts();
        for (Text* text : live) {
            // Skips the leading plus sign.
            const int points = std::stoi(text->GetText().substr(1));
            auto seen = std::find_if(shown.begin(), shown.end(),
                                     [text](const auto& entry) { return entry.first.Get() == text; });
            if (seen == shown.end()) shown.emplace_back(text, points);
            else seen->second = points;
        }
        for (std::size_t a = 0; a < live.size(); ++a) {
            for (std::size_t b = a + 1; b < live.size(); ++b) {
                const Vec2 gap = PositionOf(live[a]) - PositionOf(live[b]);
                // Texts in opposite lanes are two lane offsets apart, less a little for rounding.
                // Two in the same lane must be at least one font size apart in height.
                EXPECT_TRUE(std::fabs(gap.x) >= 2.0f * IncreasePointEffect::kLaneOffset - 0.01f ||
                            std::fabs(gap.y) >= static_cast<float>(PointEffectScene::kFontSize))
                    << "frame " << frame << ": " << live[a]->GetText() << " over " << live[b]->GetText();
            }
        }
    }
    int total = 0;
    for (const auto& entry : shown) total += entry.second;
    // Frames 0, 3, 6 and so on to 177 give 60 returns of one point each.
    EXPECT_EQ(total, 60);
    // Rules out passing by merging the whole stream into a single text, which could not overlap
    // anything.
    EXPECT_GT(shown.size(), 1u);
}

TEST_F(FloatingFeedbackTest, PauseFreezesPositionAndAlpha) {
    effect->ActivateEffect(2, kPink, false);
    // At 0.55 s the text is 0.15 s into its fade, so position and alpha are both changing when the
    // pause comes.
    Run(0.55);
    Text* text = effect->LiveTexts().at(0);
    engine.SetTimeScale(0.0f);
    engine.RunFrames(1);
    const Vec2 position = PositionOf(text);
    const float alpha = text->Color().a;
    // Two seconds are well over the whole 0.8 s life of a text, so one that ignored the time scale
    // would be gone by now.
    Run(2.0);
    EXPECT_EQ(PositionOf(text), position);
    EXPECT_EQ(text->Color().a, alpha);
    engine.SetTimeScale(1.0f);
    Run(0.4);
    EXPECT_TRUE(effect->LiveTexts().empty());
}

// A screen hidden mid-rise stops the routines on it: their texts go too, instead of standing
// frozen until the screen is shown again.
TEST_F(FloatingFeedbackTest, HidingTheScreenMidRiseRemovesItsTexts) {
    effect->ActivateEffect(2, kPink, false);
    Run(0.3);
    screen->SetActive(false);
    // The screen is already hidden, so this call too must leave no text to turn up when it is
    // shown again.
    effect->ActivateEffect(3, kPink, false);  // a ball that scores after the run
    engine.RunFrames(1);
    screen->SetActive(true);
    engine.RunFrames(1);
    EXPECT_TRUE(effect->LiveTexts().empty());
}

TEST_F(FloatingFeedbackTest, AVeryLongFrameEndsBothPhasesAtOnce) {
    effect->ActivateEffect(2, kPink, false);
    Text* text = effect->LiveTexts().at(0);
    // Raises the limit on a frame's time so that the 0.5 s frames below are not cut short.
    engine.SetMaximumDeltaTime(2.0f);
    engine.RunFrame(0.5f);
    // At 50 units a second, 0.5 s would carry the text to 25. The rise must stop at 20, and the
    // fade starts in the next frame.
    EXPECT_EQ(PositionOf(text).y - BasePosition().y, 20.0f) << "at the end of the rise";
    EXPECT_EQ(text->Color().a, kPink.a);
    engine.RunFrame(0.5f);
    EXPECT_EQ(PositionOf(text).y - BasePosition().y, 40.0f) << "the fade, from the step that ended the rise";
    EXPECT_EQ(text->Color().a, 0.0f);
    engine.RunFrame(0.5f);
    // The text pointer is not used from here on, since its object has been removed.
    EXPECT_TRUE(effect->LiveTexts().empty());
}

// --- World texts and pictures ------------------------------------------------------------------

platform::SpriteRef Picture() {
    // The sixteen pixels fill the 4 by 4 image, each with all its bits set.
    platform::Image32 image{4, 4, std::vector<std::uint32_t>(16, 0xffffffffu)};
    return std::make_shared<const platform::Sprite>("dot", std::move(image), 4.0f);
}

TEST_F(FloatingFeedbackTest, WorldTextsAndPicturesRiseInWorldUnitsAndGo) {
    SceneObject* message = engine.ActiveScene().CreateObject("Message");
    message->SetPosition({1.0f, 2.0f, 0.0f});
    message->AddComponent<platform::TextMesh>();
    message->AddComponent<PlusEffectText>()->SetTextAndStartEffect("+3", kPink);
    EXPECT_EQ(message->GetComponent<platform::TextMesh>()->Text(), "+3");
    EXPECT_EQ(message->GetComponent<platform::TextMesh>()->Color(), kPink);

    SceneObject* picture = engine.ActiveScene().CreateObject("Picture");
    picture->SetPosition({-1.0f, 0.0f, 0.0f});
    picture->AddComponent<platform::SpriteRenderer>(Picture())->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    picture->AddComponent<PlusEffectSprite>();  // starts by itself
    engine.RunFrames(1);
    Run(0.3);
    EXPECT_EQ(picture->GetComponent<platform::SpriteRenderer>()->Color(), Rgba(0.2f, 0.4f, 0.6f, 1.0f))
        << "the picture keeps its template colour";
    Run(0.1);
    // The message started at 2 and the picture at 0, and both climb by 0.2 in about 0.4 s. World
    // objects move in far smaller numbers than the texts on the screen.
    EXPECT_NEAR(message->Position().y, 2.2f, 0.02f);
    EXPECT_NEAR(picture->Position().y, 0.2f, 0.02f);
    // Refs are taken while the objects still exist, because the raw pointers cannot be used to ask
    // whether they are gone.
    const platform::Ref<SceneObject> messageRef = message;
    const platform::Ref<SceneObject> pictureRef = picture;
    Run(0.45);
    EXPECT_FALSE(messageRef);
    EXPECT_FALSE(pictureRef);
}

TEST_F(FloatingFeedbackTest, AFloatingObjectWithNothingToShowIsLoggedAndRemoved) {
    // The capture is opened before the objects are made, so messages logged while they start are
    // caught as well.
    platform::LogCapture log;
    SceneObject* noText = engine.ActiveScene().CreateObject("NoText");
    noText->AddComponent<PlusEffectText>()->SetTextAndStartEffect("+1", kPink);
    SceneObject* noSprite = engine.ActiveScene().CreateObject("NoSprite");
    noSprite->AddComponent<PlusEffectSprite>();
    const platform::Ref<SceneObject> textRef = noText;
    const platform::Ref<SceneObject> spriteRef = noSprite;
    // Neither object has the component its effect draws with, and two frames are enough for both
    // to be gone.
    engine.RunFrames(2);
    EXPECT_FALSE(textRef);
    EXPECT_FALSE(spriteRef);
    EXPECT_TRUE(log.Contains("has no world text"));
    EXPECT_TRUE(log.Contains("has no sprite"));

    effect->baseText = nullptr;
    // Without a template the effect must survive repeated calls and report the problem in the log.
    effect->ActivateEffect(1, kPink, false);
    effect->ActivateEffect(1, kPink, false);
    EXPECT_TRUE(log.Contains("no base text"));
}

}  // namespace
}  // namespace vellix::testing
