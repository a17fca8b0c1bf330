/*
 * Checks how an element's rectangle follows from its anchors, pivot, position, size and scale, and
 * from its parent's rectangle and scale. The table-driven test places an element inside a centred
 * panel and compares its rectangle in canvas units and in screen pixels; the last test changes
 * only the parent's scale. Rectangles are read without running a frame, so they must be right
 * immediately after the setters.
 */
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// The size is added to the span between the anchors. For "stretched", the panel's 300×200 plus
// (-20, -20) gives 280×180.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec3 scale;
    UiRect expectedCanvas;  // reference units inside a 540×960 canvas
};

class RectTransformLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    void SetUp() override { Screen::SetSize(1080, 1920); }  // a high-DPI screen: 2 pixels a unit
    Engine engine;
};

TEST_P(RectTransformLayoutTest, PlacesTheElementInCanvasUnitsAndScreenPixels) {
    const LayoutCase& c = GetParam();
    SceneObject* root = engine.ActiveScene().CreateObject("canvas");
    root->AddComponent<Canvas>();
    // A parent panel 300×200 centred on the canvas, so that anchors work inside it.
    SceneObject* panel = engine.ActiveScene().CreateObject("panel", root);
    panel->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
    SceneObject* object = engine.ActiveScene().CreateObject("element", panel);
    auto* rect = object->AddComponent<RectTransform>();
    // The position moves the pivot away from the anchor point. For "top right", the anchor is the
    // panel corner (420, 580), the offset puts the pivot at (415, 575), and a pivot of (1, 1) on a
    // 40×40 element puts its lower left at (375, 535).
    rect->SetAnchors(c.anchorMin, c.anchorMax);
    rect->SetPivot(c.pivot);
    rect->SetAnchoredPosition(c.position);
    rect->SetSizeDelta(c.size);
    // Scaling keeps the pivot in place: with pivot (0, 0) at (270, 480), scale (0.5, 2) turns
    // 100×50 into 50×100 and the lower left corner stays.
    object->SetLocalScale(c.scale);

    const UiRect canvas = rect->CanvasRect();
    EXPECT_NEAR(canvas.x, c.expectedCanvas.x, 1e-3f) << c.name;
    EXPECT_NEAR(canvas.y, c.expectedCanvas.y, 1e-3f) << c.name;
    EXPECT_NEAR(canvas.width, c.expectedCanvas.width, 1e-3f) << c.name;
    EXPECT_NEAR(canvas.height, c.expectedCanvas.height, 1e-3f) << c.name;
    const UiRect screen = rect->ScreenRect();
    EXPECT_NEAR(screen.x, 2 * c.expectedCanvas.x, 1e-3f) << c.name;
    EXPECT_NEAR(screen.width, 2 * c.expectedCanvas.width, 1e-3f) << c.name;
}

// The panel spans x 120..420, y 380..580.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectTransformLayoutTest,
    ::testing::Values(
        LayoutCase{
            "centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, {220, 455, 100, 50}},
        LayoutCase{"corner pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1, 1}, {130, 400, 100, 50}},
        LayoutCase{"top right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {1, 1, 1}, {375, 535, 40, 40}},
        LayoutCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {1, 1, 1}, {130, 390, 280, 180}},
        LayoutCase{"scaled about its pivot",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {0, 0},
                   {100, 50},
                   {0.5f, 2, 1},
                   {270, 480, 50, 100}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest does not accept spaces in test names.
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The panel's pivot is at x 270 and the child's centre 50 units right of it, so the centre lands
// at 270 + 50 × scale.
TEST(RectTransformTest, ParentScaleScalesChildrenAboutTheParentPivot) {
    platform::Runtime runtime;
    Engine engine;
    SceneObject* root = engine.ActiveScene().CreateObject("canvas");
    root->AddComponent<Canvas>();
    SceneObject* panel = engine.ActiveScene().CreateObject("panel", root);
    panel->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
    panel->SetLocalScale({0, 0, 0});  // popping in from nothing
    SceneObject* child = engine.ActiveScene().CreateObject("label", panel);
    auto* rect = child->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({50, 50});
    rect->SetSizeDelta({20, 20});
    EXPECT_NEAR(rect->CanvasRect().width, 0.0f, 1e-4f);
    // At scale zero the child collapses onto the parent's pivot, and its position must stay a
    // finite number.
    EXPECT_NEAR(rect->CanvasRect().Center().x, 270.0f, 1e-3f);
    panel->SetLocalScale({2, 2, 1});
    EXPECT_NEAR(rect->CanvasRect().width, 40.0f, 1e-3f);
    // At scale 2 the offset doubles along with the width: 270 + 2 × 50 = 370.
    EXPECT_NEAR(rect->CanvasRect().Center().x, 370.0f, 1e-3f);
}

}  // namespace
}  // namespace platform
