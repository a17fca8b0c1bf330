/*
 * Renders canvases offscreen and compares single pixels with expected colours, covering partial
 * fills, inherited alpha and canvas order. The fixture provides a camera that clears to the
 * background colour and one canvas; tests add images stretched over their parent, change a
 * property and render again. Sample points lie well away from fill edges, so that edge pixels do
 * not affect the result.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/OffscreenScene.h"

namespace platform {
namespace {

using testing::ColorNear;
using testing::OffscreenScene;

constexpr std::uint32_t kBackground = 0x000000;

/// A 108×192 screen with one canvas whose reference resolution is the screen itself, so canvas
/// units are pixels (origin bottom-left).
class UiRenderTest : public ::testing::Test {
protected:
    UiRenderTest() {
        scene.AddCamera({0, 0}, 5.0f, Rgba::FromHex(kBackground));
        canvasObject = scene.GetScene().CreateObject("canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetReferenceResolution({108, 192});
    }

    /// A plain image stretched over its parent.
    Image* AddFullImage(SceneObject* parent, Rgba color, const SpriteRef& sprite = nullptr) {
        // The anchors span the parent and the zero size delta adds nothing, so the image matches
        // its parent's rectangle exactly. The scene object owns the returned image.
        SceneObject* object = scene.GetScene().CreateObject("image", parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        auto* image = object->AddComponent<Image>(sprite);
        image->SetColor(color);
        return image;
    }

    OffscreenScene scene{108, 192};
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiRenderTest, HorizontalFillShowsTheLeftPartOnly) {
    // Both the plain coloured image and the one with a sprite must be cut in the same way.
    for (const bool withSprite : {false, true}) {
        Image* image = AddFullImage(canvasObject, Rgba::FromHex(0xff0000),
                                    withSprite ? OffscreenScene::Square(0xffffffff, 16, 16) : nullptr);
        image->SetFill(FillMethod::Horizontal);
        // Half of 108 pixels ends at x 54, so x 20 is filled and x 88 is not.
        image->SetFillAmount(0.5f);
        RgbImage frame = scene.Frame();
        EXPECT_TRUE(ColorNear(frame, 20, 96, 0xff0000)) << "sprite " << withSprite;
        EXPECT_TRUE(ColorNear(frame, 88, 96, kBackground)) << "sprite " << withSprite;
        image->SetFillAmount(1.0f);
        frame = scene.Frame();
        EXPECT_TRUE(ColorNear(frame, 88, 96, 0xff0000)) << "sprite " << withSprite;
        // Without this the first, fully filled image would still show red at x 88 and break the
        // second pass.
        Destroy(&image->Owner());
    }
}

TEST_F(UiRenderTest, RadialFillGrowsClockwiseFromTheTop) {
    Image* image = AddFullImage(canvasObject, Rgba::FromHex(0x00ff00));
    image->SetFill(FillMethod::Radial360);
    image->SetFillAmount(0.25f);
    RgbImage frame = scene.Frame();
    // Sampled pixel rows count down from the top, unlike canvas units, so y 40 is above the centre
    // (54, 96).
    EXPECT_TRUE(ColorNear(frame, 80, 40, 0x00ff00));      // upper right quarter
    EXPECT_TRUE(ColorNear(frame, 80, 150, kBackground));  // lower right
    EXPECT_TRUE(ColorNear(frame, 20, 40, kBackground));   // upper left
    image->SetFillAmount(0.0f);
    frame = scene.Frame();
    EXPECT_TRUE(ColorNear(frame, 80, 40, kBackground));
}

TEST_F(UiRenderTest, ElementAlphaOfAnAncestorMultipliesTheDrawing) {
    SceneObject* panel = scene.GetScene().CreateObject("panel", canvasObject);
    panel->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    // The panel draws nothing itself; its alpha reaches the image below it in the tree.
    auto* alpha = panel->AddComponent<CanvasRenderer>();
    Image* image = AddFullImage(panel, Rgba::FromHex(0xffffff));
    struct Case {
        float panelAlpha;
        float imageAlpha;
        std::uint32_t expected;
    };
    for (const Case& step : {Case{1.0f, 1.0f, 0xffffff}, Case{0.5f, 1.0f, 0x808080}, Case{0.5f, 0.5f, 0x404040},
                             Case{0.0f, 1.0f, kBackground}}) {
        // Both alphas are set in every step, so none carries over. Over black, white at 0.5 × 0.5
        // gives about 64, or 0x40, per channel.
        alpha->SetAlpha(step.panelAlpha);
        image->SetColor(Rgba::White().WithAlpha(step.imageAlpha));
        EXPECT_TRUE(ColorNear(scene.Frame(), 54, 96, step.expected)) << step.panelAlpha << " × " << step.imageAlpha;
    }
}

TEST_F(UiRenderTest, CanvasesDrawOverTheWorldBySortingOrderAndInactiveOnesNotAtAll) {
    AddFullImage(canvasObject, Rgba::FromHex(0x0000ff));
    SceneObject* overObject = scene.GetScene().CreateObject("over canvas");
    auto* over = overObject->AddComponent<Canvas>();
    over->SetReferenceResolution({108, 192});
    over->SetSortingOrder(5);
    AddFullImage(overObject, Rgba::FromHex(0xffff00));
    // The first canvas, though created earlier, now has order 10 against 5 and covers the other.
    // At 0 it falls behind, and it shows again once the yellow canvas is inactive.
    canvas->SetSortingOrder(10);
    EXPECT_TRUE(ColorNear(scene.Frame(), 54, 96, 0x0000ff));
    canvas->SetSortingOrder(0);
    EXPECT_TRUE(ColorNear(scene.Frame(), 54, 96, 0xffff00));
    overObject->SetActive(false);
    EXPECT_TRUE(ColorNear(scene.Frame(), 54, 96, 0x0000ff));
}

}  // namespace
}  // namespace platform
