/*
 * Draws small scenes offscreen and checks chosen pixels of sprites, cameras, trails and particle
 * bursts. The fixture tests add objects in front of a camera made in advance, call Frame to run
 * the engine one step and get an image, then compare pixels worked out from world positions. Each
 * Frame also moves time on, so the number of calls matters to trails and bursts. The last two
 * tests draw the same content with no band workers and with three and expect identical pixels; the
 * worker pool is shared, so they set its size again afterwards.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/OffscreenScene.h"
#include "platform/render/internal/BandWorkers.h"
#include "platform/render/internal/SpriteResampler.h"
#include "platform/render/FramePainter.h"
#include "platform/render/RenderTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <memory>
#include <tuple>

namespace platform {
namespace {

using testing::ColorNear;
using testing::OffscreenScene;

constexpr std::uint32_t kBackground = 0x102030;

/// A 108×192 screen looking at ±5 world units vertically: 19.2 pixels a unit, the world origin
/// at pixel (54, 96).
class WorldRenderTest : public ::testing::Test {
protected:
    // Makes a square one world unit wide, from 8 pixels at 8 pixels per unit, which covers 19.2
    // screen pixels here. The renderer is returned so that a test can tint it or reach its object
    // before the first frame.
    SpriteRenderer* AddSquare(const char* name, Vec2 at, std::uint32_t argb, int sortingOrder = 0) {
        SceneObject* object = scene.GetScene().CreateObject(name);
        object->SetPosition(Vec3(at));
        auto* renderer = object->AddComponent<SpriteRenderer>(OffscreenScene::Square(argb));
        renderer->SetSortingOrder(sortingOrder);
        return renderer;
    }

    // Must stay declared before camera: members are initialised in declaration order, and camera
    // is made through scene.
    OffscreenScene scene{108, 192};
    Camera* camera = scene.AddCamera({0, 0}, 5.0f, Rgba::FromHex(kBackground));
};

TEST_F(WorldRenderTest, SpriteTintAndBackgroundLandOnTheExpectedPixels) {
    AddSquare("red", {0, 0}, 0xffffffff)->SetColor(Rgba::FromHex(0xff0000));
    AddSquare("half green", {-2, 3}, 0xff00ff00)->SetColor(Rgba::White().WithAlpha(0.5f));
    const RgbImage frame = scene.Frame();
    ASSERT_EQ(frame.width, 108);
    ASSERT_EQ(frame.height, 192);
    EXPECT_TRUE(ColorNear(frame, 54, 96, 0xff0000));
    EXPECT_TRUE(ColorNear(frame, 63, 96, 0xff0000));  // 9 pixels right: still inside the 19.2-pixel square
    // The square ends 9.6 pixels from its centre, at 63.6, so pixel 66 is past it.
    EXPECT_TRUE(ColorNear(frame, 66, 96, kBackground));
    EXPECT_TRUE(ColorNear(frame, 5, 5, kBackground));
    // (-2, 3) is pixel (15.6, 38.4): green at half strength over the background.
    EXPECT_TRUE(ColorNear(frame, 16, 38, 0x089018, 4));
}

TEST_F(WorldRenderTest, SortingOrderThenHierarchyOrderDecideWhatIsOnTop) {
    AddSquare("front", {0, 0}, 0xff00ff00, 1);
    AddSquare("back", {0.2f, 0}, 0xffff0000, 0);
    AddSquare("first", {0, 3}, 0xff0000ff, 0);
    AddSquare("second", {0.2f, 3}, 0xffffff00, 0);
    // The shift of 0.2 units is 3.84 pixels, so x = 56 lies inside both squares of each pair and
    // shows whichever was drawn last.
    const RgbImage frame = scene.Frame();
    EXPECT_TRUE(ColorNear(frame, 56, 96, 0x00ff00));  // higher sorting order wins although drawn before
    EXPECT_TRUE(ColorNear(frame, 56, 38, 0xffff00));  // same order: later in the hierarchy on top
}

TEST_F(WorldRenderTest, CamerasDrawOnlyTheirLayersAndLaterDepthsDrawOver) {
    AddSquare("hidden", {0, 0}, 0xffff0000)->Owner().SetLayer(3);
    // Clears bit 3 of the mask alone, the layer the square was just moved to.
    camera->SetCullingMask(~(1u << 3));
    Camera* corner = scene.AddCamera({0, 0}, 5.0f, Rgba::FromHex(0x00ff00), 1.0f);
    // The viewport covers columns 0 to 53 and, as image rows count from the top, rows 144 to 191.
    // Only the other camera's mask was changed, so the sample at (10, 185) is taken away from (27,
    // 168), where this camera sees the world origin.
    corner->SetViewport({0.0f, 0.0f, 0.5f, 0.25f});  // bottom-left
    const RgbImage frame = scene.Frame();
    EXPECT_TRUE(ColorNear(frame, 54, 96, kBackground));
    EXPECT_TRUE(ColorNear(frame, 10, 185, 0x00ff00));
    EXPECT_TRUE(ColorNear(frame, 70, 185, kBackground));
}

TEST_F(WorldRenderTest, TrailFollowsItsObjectAndFadesAfterItsTime) {
    SceneObject* mover = scene.GetScene().CreateObject("mover");
    mover->SetPosition({-3, 0, 0});
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->SetTime(0.5f);
    trail->SetStartWidth(0.5f);
    trail->SetEndWidth(0.5f);
    trail->SetStartColor(Rgba::FromHex(0xffffff));
    trail->SetEndColor(Rgba::FromHex(0xffffff));
    // The object goes from x = -3 to x = -0.3 and passes -1.5 in frame 5. That place is 28.8
    // pixels left of the middle, hence the 29 below.
    for (int frame = 0; frame < 10; ++frame) {
        mover->SetPosition({-3.0f + 0.3f * static_cast<float>(frame), 0, 0});
        scene.Frame();
    }
    RgbImage frame = scene.Frame();
    EXPECT_TRUE(ColorNear(frame, 54 - 29, 96, 0xffffff));  // x = -1.5 lies on the path
    // Row 120 is 24 pixels below the path, while a trail 0.5 units wide reaches 4.8 pixels to each
    // side.
    EXPECT_TRUE(ColorNear(frame, 54 - 29, 120, kBackground));

    // With the time scale at 0 the frames still run but the points must not age; if they aged on
    // real time, 60 frames would empty the trail.
    scene.GetEngine().SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) scene.Frame();
    EXPECT_GE(trail->PointCount(), 2u) << "a paused trail keeps its points";
    scene.GetEngine().SetTimeScale(1.0f);
    // These 40 frames and the one after them must add up to more than the trail's 0.5 seconds. A
    // longer trail time or a shorter frame step needs a higher count.
    for (int i = 0; i < 40; ++i) scene.Frame();
    frame = scene.Frame();
    EXPECT_TRUE(ColorNear(frame, 54 - 29, 96, kBackground));
}

// The points live in a ring that grows past its first size in order, newest first; an object
// that stops adds no more points, so its trail fades out and ends empty.
TEST_F(WorldRenderTest, TrailKeepsItsPointsInOrderAndAStillObjectsTrailEndsEmpty) {
    SceneObject* mover = scene.GetScene().CreateObject("mover");
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->SetTime(0.2f);  // the first ring is made for this
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 5) trail->SetTime(2.0f);  // ten times the points: the ring grows
        mover->SetPosition({0.01f * static_cast<float>(frame), 0, 0});
        scene.Frame();
    }
    // Far more points than 0.2 seconds of frames can leave, so the ring must have grown since
    // frame 5.
    ASSERT_GE(trail->PointCount(), 119u);
    EXPECT_FLOAT_EQ(trail->PointAt(0).position.x, 1.49f) << "the head is where the object is";
    // Index 0 is the newest point and x rises with time, so both values must fall strictly along
    // the trail. Points put in the wrong order while the ring grew would show as a rise.
    for (std::size_t i = 1; i < trail->PointCount(); ++i) {
        ASSERT_LT(trail->PointAt(i).time, trail->PointAt(i - 1).time) << i;
        ASSERT_LT(trail->PointAt(i).position.x, trail->PointAt(i - 1).position.x) << i;
    }
    // The wait has to outlast the 2 second trail time, counted from the newest point and not from
    // the oldest.
    for (int frame = 0; frame < 150; ++frame) scene.Frame();
    EXPECT_EQ(trail->PointCount(), 0u) << "standing still for longer than its time";
    // The count below is 1 and not 2: the place where the object rested must not be joined to the
    // new one.
    mover->SetPosition({-1, 0, 0});
    scene.Frame();
    EXPECT_EQ(trail->PointCount(), 1u) << "moving again starts a new trail";
}

TEST_F(WorldRenderTest, ParticleBurstTakesTheColourSetAfterActivationAndRunsOnScaledTime) {
    ParticleSystem::Settings settings;
    settings.burstCount = 7;
    settings.startLifetime = 0.5f;
    settings.startSpeed = 1.0f;
    settings.startSize = 1.0f;
    settings.gravityModifier = 0.0f;
    SceneObject* burst = scene.GetScene().CreateObject("burst");
    auto* particles = burst->AddComponent<ParticleSystem>(settings);
    // Set after the component is added but before the first frame, so the burst must not fix its
    // colours until that frame runs.
    particles->SetStartColor(Rgba::FromHex(0xff8000));
    RgbImage frame = scene.Frame();
    ASSERT_EQ(particles->Particles().size(), 7u);
    EXPECT_EQ(particles->Particles().front().color, Rgba::FromHex(0xff8000));
    EXPECT_FALSE(ColorNear(frame, 54, 96, kBackground, 20)) << "the burst is drawn at its origin";

    const Vec2 before = particles->Particles().front().position;
    // A time scale of 0 must leave the particle exactly where it was, so the comparison has no
    // tolerance.
    scene.GetEngine().SetTimeScale(0.0f);
    scene.Frame();
    EXPECT_EQ(particles->Particles().front().position, before);
    scene.GetEngine().SetTimeScale(1.0f);
    // Together with the frames before the pause, these must use up the 0.5 second lifetime.
    for (int i = 0; i < 30; ++i) scene.Frame();
    EXPECT_FALSE(particles->IsAlive());
    EXPECT_TRUE(ColorNear(scene.Frame(), 54, 96, kBackground));
}

TEST_F(WorldRenderTest, DrawingABurstLeavesTheGameRandomSourceAlone) {
    // Bursts exist only on drawn frames: if they drew from the game's source, drawing would
    // change the game.
    Random::Shared().Seed(42);
    Random untouched(42);
    SceneObject* burst = scene.GetScene().CreateObject("burst");
    burst->AddComponent<ParticleSystem>()->Play();
    scene.Frame();
    // Both sources began at seed 42, so the next numbers agree if the burst took none from the
    // shared one. The wide range makes a match by chance very unlikely.
    EXPECT_EQ(Random::Shared().Range(0, 1 << 30), untouched.Range(0, 1 << 30));
}

TEST_F(WorldRenderTest, TurnedAndScaledSpriteCoversItsWorldBounds) {
    SpriteRenderer* renderer = AddSquare("turned", {0, 0}, 0xffffffff);
    renderer->Owner().SetLocalScale({2, 1, 1});
    renderer->Owner().SetRotation(90.0f);
    // The scale applies before the turn, so the doubled side ends up vertical and the bounds are 1
    // wide and 2 high.
    const Bounds2D bounds = renderer->WorldBounds();
    EXPECT_NEAR(bounds.size.x, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.size.y, 2.0f, 1e-4f);
    const RgbImage frame = scene.Frame();
    EXPECT_TRUE(ColorNear(frame, 54, 96 - 15, 0xffffff));  // 0.8 units up: inside the turned 2-unit side
    // 15 pixels is 0.78 units, past the half-width of 0.5. Without the turn the half-width would
    // be 1 and this pixel white.
    EXPECT_TRUE(ColorNear(frame, 54 + 15, 96, kBackground));
}

/// Frames of a crowd of overlapping half-transparent sprites with trails and a few particle
/// bursts, far more than one slice of work (of the walk, the items and the bands), under a canvas
/// with a large half-clear panel and a fading label, drawn with the given number of band workers.
std::vector<RgbImage> DrawCrowd(int workers) {
    // The pool belongs to the process and not to this scene, so the new size outlives the call and
    // the caller has to set it back.
    BandWorkers::ResizeShared(workers);
    OffscreenScene crowd{216, 384};
    crowd.AddCamera({0, 0}, 5.0f, Rgba::FromHex(kBackground));
    SceneObject* canvasObject = crowd.GetScene().CreateObject("canvas");
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({216, 384});
    SceneObject* panel = crowd.GetScene().CreateObject("panel", canvasObject);
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->SetAnchor({0.5f, 0.5f});
    panelRect->SetSizeDelta({180, 300});
    panel->AddComponent<Image>()->SetColor(Rgba::FromHex(0x102040).WithAlpha(0.5f));
    SceneObject* label = crowd.GetScene().CreateObject("label", panel);
    label->AddComponent<RectTransform>()->SetSizeDelta({180, 40});
    Text* text = label->AddComponent<Text>("1,200 balls");
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 1200; ++i) {
        SceneObject* object = crowd.GetScene().CreateObject("ball");
        object->SetLocalScale({0.6f, 0.6f, 1.0f});
        auto* sprite = object->AddComponent<SpriteRenderer>(OffscreenScene::Square());
        sprite->SetColor(Rgba::FromHex(0x204080u + 0x0f1713u * static_cast<std::uint32_t>(i % 9)).WithAlpha(0.6f));
        // Neighbours in the hierarchy fall into three sorting orders, so the drawing order differs
        // from the order of creation and has to come out the same however the work is split.
        sprite->SetSortingOrder(i % 3);
        auto* trail = object->AddComponent<TrailRenderer>();
        trail->SetStartWidth(0.4f);
        trail->SetStartColor(Rgba::FromHex(0xffc040).WithAlpha(0.5f));
        // Eight of the 1200 objects get a burst, at i = 0, 150 and so on up to 1050.
        if (i % 150 == 0) object->AddComponent<ParticleSystem>()->Play();
        objects.push_back(object);
    }
    std::vector<RgbImage> frames;
    for (int frame = 0; frame < 6; ++frame) {
        // The label fades from alpha 1.0 in frame 0 to 0.25 in frame 5, so the text changes in
        // each frame.
        text->SetColor(Rgba::White().WithAlpha(1.0f - 0.15f * static_cast<float>(frame)));
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Position and turn follow from the index and the frame number alone, so two runs move
            // alike. The view reaches 2.81 units sideways, so sprites near x = 2.8 are also cut by
            // the screen's edge.
            const float phase = static_cast<float>(i) * 0.37f + static_cast<float>(frame) * 0.2f;
            objects[i]->SetPosition({2.8f * std::sin(phase * 1.3f), 4.5f * std::cos(phase), 0.0f});
            objects[i]->SetRotation(phase * 40.0f);
        }
        frames.push_back(crowd.Frame());
    }
    return frames;
}

TEST(WorldRenderWorkers, ACrowdDrawsTheSamePixelsWithAndWithoutWorkers) {
    const std::vector<RgbImage> alone = DrawCrowd(0);
    const std::vector<RgbImage> shared = DrawCrowd(3);
    // Set back before the first ASSERT, which would leave the test on failure and keep three
    // workers for the tests after it.
    BandWorkers::ResizeShared(BandWorkers::WorkerCountFor(BandWorkers::UsableCores()));
    ASSERT_EQ(alone.size(), shared.size());
    for (std::size_t frame = 0; frame < alone.size(); ++frame) {
        EXPECT_TRUE(alone[frame].bytes == shared[frame].bytes) << "frame " << frame;
    }
    // Guards against a hollow pass: two runs of blank or frozen frames would match as well.
    EXPECT_FALSE(alone.front().bytes == alone.back().bytes) << "the crowd moved";
}

// A large turned, tinted image is made in pieces of rows when there are workers: the same pixels.
TEST(WorldRenderWorkers, ALargeImageIsMadeTheSameWithAndWithoutWorkers) {
    std::vector<std::uint32_t> pixels(64 * 48);
    // The multiplication spreads the index over the bits, the shift brings bits 8 to 31 down into
    // the colour, and the OR makes the pixel opaque. For i = 1 the product is 0x9e3779b1 and the
    // pixel 0xff9e3779.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    const Sprite sprite("noise", Image32{64, 48, pixels}, 16.0f);
    SpriteLook look;
    look.width = 240;
    look.height = 180;
    look.turnSteps = 64;
    look.turnStep = 5;
    look.tint = 0xc0ffa060u;
    BandWorkers::ResizeShared(0);
    const Image32 alone = SpriteResampler::Render(sprite, look);
    BandWorkers::ResizeShared(3);
    const Image32 shared = SpriteResampler::Render(sprite, look);
    BandWorkers::ResizeShared(BandWorkers::WorkerCountFor(BandWorkers::UsableCores()));
    // A turned picture needs a larger box than its own 240 by 180, so an area above 43200 shows
    // that the turn took place.
    ASSERT_GT(alone.width * alone.height, 240 * 180);
    EXPECT_EQ(alone.width, shared.width);
    EXPECT_TRUE(alone.pixels == shared.pixels);
}

}  // namespace
}  // namespace platform
