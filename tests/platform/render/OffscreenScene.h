#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasPass.h"
#include "platform/ui/UiModule.h"

namespace platform::testing {

/// An engine drawing into an offscreen software surface, with input and UI routing, for tests
/// that look at the pixels of a small known scene.
class OffscreenScene {
public:
    explicit OffscreenScene(int width = 540, int height = 960)
        : target_(RenderTarget::CreateOffscreen(width, height)), engine_(std::make_unique<Engine>()) {
        engine_->AddModule(std::make_unique<InputModule>());
        engine_->AddModule(std::make_unique<UiModule>());
        if (target_) {
            auto render = std::make_unique<RenderModule>(*target_);
            render->AddScreenPass(std::make_unique<CanvasPass>());
            engine_->AddModule(std::move(render));
        }
    }
    ~OffscreenScene() {
        engine_.reset();
        target_.reset();
    }

    Engine& GetEngine() { return *engine_; }
    Scene& GetScene() { return engine_->ActiveScene(); }
    RenderTarget* Target() { return target_.get(); }

    /// A camera at x, y looking at halfHeight world units above and below, clearing to background.
    Camera* AddCamera(Vec2 at, float halfHeight, Rgba background, float depth = 0.0f) {
        SceneObject* object = GetScene().CreateObject("camera");
        object->SetPosition({at.x, at.y, -10.0f});
        auto* camera = object->AddComponent<Camera>();
        camera->SetOrthographicSize(halfHeight);
        camera->SetBackgroundColor(background);
        camera->SetDepth(depth);
        return camera;
    }

    /// Runs one frame and reads what it drew.
    RgbImage Frame() {
        engine_->RunFrame(engine_->FixedFrameStep());
        std::optional<RgbImage> image = ScreenCapture::ReadPixels();
        EXPECT_TRUE(image.has_value());
        return image.value_or(RgbImage{});
    }

    /// A square sprite of one colour (0xAARRGGBB), side pixels, pixelsPerUnit.
    static SpriteRef Square(std::uint32_t argb = 0xffffffffu, int side = 8, float pixelsPerUnit = 8.0f) {
        return std::make_shared<Sprite>(
            "square", Image32{side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), argb)},
            pixelsPerUnit);
    }

private:
    /// The process state of this scene alone: made first, gone last.
    Runtime runtime_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<Engine> engine_;
};

/// True when every channel is within tolerance of the expected colour (0xRRGGBB).
inline ::testing::AssertionResult ColorNear(const RgbImage& image, int x, int y, std::uint32_t rgb, int tolerance = 3) {
    const RgbImage::Rgb got = image.At(x, y);
    const int expected[3] = {static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                             static_cast<int>(rgb & 0xff)};
    const int actual[3] = {got.r, got.g, got.b};
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(actual[channel] - expected[channel]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << actual[0] << "," << actual[1] << "," << actual[2]
                   << ", expected " << expected[0] << "," << expected[1] << "," << expected[2];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace platform::testing
