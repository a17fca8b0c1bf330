/*
 * Checks how a camera maps between screen pixels and world points, and which camera counts as the
 * main one. The parameterised test sets position, half height and viewport from a CameraCase, then
 * converts points there and back and compares the viewport's centre, top edge and scale with
 * values worked out from the case. The plain tests cover a screen point of zero depth and the
 * choice of Camera::Main as cameras are switched off one after another.
 */
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace platform {
namespace {

struct CameraCase {
    // Becomes the end of the generated test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* name;
    Vec3 position;
    float halfHeight;
    ViewportRect viewport;
};

class CameraConversionTest : public ::testing::TestWithParam<CameraCase> {
protected:
    /// The process state of this test alone: made first, gone last.
    platform::Runtime runtime_;

    Engine engine;
};

TEST_P(CameraConversionTest, ScreenAndWorldPointsRoundTrip) {
    const CameraCase& setup = GetParam();
    SceneObject* object = engine.ActiveScene().CreateObject("camera");
    object->SetPosition(setup.position);
    auto* camera = object->AddComponent<Camera>();
    camera->SetOrthographicSize(setup.halfHeight);
    camera->SetViewport(setup.viewport);

    // Each depth is above zero, because a depth of 0 is read as the near clip plane and would not
    // come back as 0. The last point has a negative x, so conversion must not clamp to the screen.
    for (const Vec3 screen : {Vec3{0, 0, 5}, Vec3{270, 480, 1}, Vec3{539, 17, 2}, Vec3{-40, 1200, 3}}) {
        const Vec3 world = camera->ScreenToWorld(screen);
        const Vec3 back = camera->WorldToScreen(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f) << setup.name;
        EXPECT_NEAR(back.y, screen.y, 1e-2f) << setup.name;
        EXPECT_NEAR(back.z, screen.z, 1e-4f) << setup.name;
    }
    // The viewport's centre is the camera's position; its top edge is half the height above.
    const Camera::PixelRect pixels = camera->ViewportPixels();
    const Vec3 centre = camera->ScreenToWorld({pixels.x + pixels.width / 2, pixels.y + pixels.height / 2, 1});
    EXPECT_NEAR(centre.x, setup.position.x, 1e-4f) << setup.name;
    EXPECT_NEAR(centre.y, setup.position.y, 1e-4f) << setup.name;
    // Screen y grows upwards: adding the full pixel height reaches the top edge, not the bottom.
    const Vec3 top = camera->ScreenToWorld({pixels.x + pixels.width / 2, pixels.y + pixels.height, 1});
    EXPECT_NEAR(top.y, setup.position.y + setup.halfHeight, 1e-3f) << setup.name;
    // The view is twice the half height tall, so the "viewport" case spreads 16 world units over
    // its pixel height.
    EXPECT_NEAR(camera->UnitsPerPixel(), 2 * setup.halfHeight / pixels.height, 1e-7f) << setup.name;
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraConversionTest,
                         ::testing::Values(CameraCase{"centred", {0, 0, -10}, 5.0f, {}},
                                           CameraCase{"moved", {3.5f, -12.0f, -10}, 2.5f, {}},
                                           CameraCase{"viewport", {-1, 4, -10}, 8.0f, {0.25f, 0.5f, 0.5f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraTest, ScreenPointWithoutDepthLiesAtTheNearClipPlane) {
    platform::Runtime runtime;
    Engine engine;
    SceneObject* object = engine.ActiveScene().CreateObject("camera");
    object->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<Camera>();
    camera->SetNearClip(0.3f);
    // Zero depth takes the near clip distance: -10 + 0.3 = -9.7. The next line's depth of 4 is
    // used as given: -10 + 4 = -6.
    EXPECT_FLOAT_EQ(camera->ScreenToWorld({270, 480, 0}).z, -9.7f);
    EXPECT_FLOAT_EQ(camera->ScreenToWorld({270, 480, 4}).z, -6.0f);
}

TEST(CameraTest, MainIsTheEnabledCameraOfLowestDepthOnAnActiveObject) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    auto* back = scene.CreateObject("back")->AddComponent<Camera>();
    back->SetDepth(2);
    auto* front = scene.CreateObject("front")->AddComponent<Camera>();
    front->SetDepth(-1);
    auto* hidden = scene.CreateObject("hidden")->AddComponent<Camera>();
    // The lowest depth of the three, so this camera would win if its object's inactive state were
    // ignored.
    hidden->SetDepth(-5);
    hidden->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), front);
    front->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), back);
    back->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace platform
