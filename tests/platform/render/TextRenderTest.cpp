/*
 * Renders world text and UI text into one 200 x 200 frame and counts bright pixels in boxes to see
 * where each landed, then checks how a missing font file is handled. Counting keeps the test
 * independent of exact glyph shapes.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/render/OffscreenScene.h"

namespace platform {
namespace {

using testing::OffscreenScene;

// The box is half-open, so x1 and y1 are excluded. Only red is looked at, which the red world text
// satisfies as well, and faint edge pixels of 128 or less do not count.
int BrightPixels(const RgbImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += image.At(x, y).r > 128 ? 1 : 0;
    }
    return count;
}

TEST(TextRenderTest, WorldAndUiTextAreDrawnWhereTheyArePlaced) {
    OffscreenScene scene(200, 200);
    scene.AddCamera({0, 0}, 5.0f, Rgba::Black());  // 20 pixels a unit
    SceneObject* world = scene.GetScene().CreateObject("world text");
    world->SetPosition({-2.5f, 2.5f, 0});  // pixel (50, 50)
    auto* mesh = world->AddComponent<TextMesh>();
    mesh->SetText("+12");
    mesh->SetCharacterSize(1.0f);
    mesh->SetColor(Rgba::FromHex(0xff0000));

    SceneObject* canvas = scene.GetScene().CreateObject("canvas");
    canvas->AddComponent<Canvas>()->SetReferenceResolution({200, 200});
    SceneObject* label = scene.GetScene().CreateObject("label", canvas);
    auto* rect = label->AddComponent<RectTransform>();
    // Anchors count upwards from the bottom while image rows count down from the top, so 0.25 of
    // 200 lands on row 150.
    rect->SetAnchor({0.75f, 0.25f});  // centred on pixel (150, 150)
    rect->SetSizeDelta({80, 30});
    label->AddComponent<Text>("Score")->SetFontSize(20);

    const RgbImage frame = scene.Frame();
    EXPECT_GT(BrightPixels(frame, 30, 38, 70, 62), 20);
    EXPECT_GT(BrightPixels(frame, 120, 138, 180, 162), 20);
    // These boxes are where the two texts would appear if y were flipped: the label at (150, 50)
    // and the world text at (50, 150).
    EXPECT_EQ(BrightPixels(frame, 120, 20, 200, 80), 0);
    EXPECT_EQ(BrightPixels(frame, 0, 120, 80, 200), 0);

    // Two ways to draw nothing are checked together: an empty string on an enabled component, and
    // a disabled component that still has its string.
    mesh->SetText("");
    label->GetComponent<Text>()->SetEnabled(false);
    EXPECT_EQ(BrightPixels(scene.Frame(), 0, 0, 200, 200), 0);
}

TEST(TextRenderTest, AMissingFontIsReportedOnceAndItsTextSkipped) {
    LogCapture log;
    FontLibrary fonts("/no/such/font.ttf", "/no/such/bold.ttf");
    EXPECT_EQ(fonts.Get(20, false), nullptr);
    // Another size from the same missing file returns null again but must not add a second error,
    // so three failed calls leave two.
    EXPECT_EQ(fonts.Get(30, false), nullptr);
    EXPECT_EQ(fonts.Get(20, true), nullptr);
    int errors = 0;
    for (const LogEntry& entry : log.Entries()) errors += entry.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 2) << "one line per missing file";
}

}  // namespace
}  // namespace platform
