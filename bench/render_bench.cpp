// Drawing cost of a busy frame on the software renderer: 2,000 moving ball sprites with trails
// plus a UI canvas of 20 labels, at the logical 540×960 screen. A real GPU renderer runs the same
// calls with a wide margin.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/art/GameSprites.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPass.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

/// The level colours a ball cycles through.
const Rgba kColors[] = {Rgba::FromHex(0xff4d4d), Rgba::FromHex(0xffa64d), Rgba::FromHex(0xffe14d),
                        Rgba::FromHex(0x6dff4d), Rgba::FromHex(0x4dd2ff), Rgba::FromHex(0x4d6dff),
                        Rgba::FromHex(0xb44dff), Rgba::FromHex(0xff4dc4)};

struct Ball {
    SceneObject* object;
    float phase;
    float speed;
};

class BusyScene {
public:
    explicit BusyScene(int balls)
        : target_(RenderTarget::CreateOffscreen(540, 960)), engine_(std::make_unique<Engine>()) {
        auto render = std::make_unique<RenderModule>(*target_);
        render->AddScreenPass(std::make_unique<CanvasPass>());
        engine_->AddModule(std::move(render));
        Scene& scene = engine_->ActiveScene();
        SceneObject* eye = scene.CreateObject("camera");
        eye->SetPosition({0, 0, -10});
        eye->AddComponent<Camera>()->SetOrthographicSize(5.33f);  // a field 6 units wide
        const SpriteRef sprite = vellix::GameSprites::Ball();
        for (int i = 0; i < balls; ++i) {
            SceneObject* object = scene.CreateObject("ball");
            object->SetLocalScale({0.11f, 0.11f, 1});
            auto* renderer = object->AddComponent<SpriteRenderer>(sprite);
            const Rgba color = kColors[i % 8];
            renderer->SetColor(color);
            auto* trail = object->AddComponent<TrailRenderer>();
            trail->SetTime(0.3f);
            trail->SetStartWidth(0.09f);
            trail->SetEndWidth(0.0f);
            trail->SetStartColor(color.WithAlpha(0.8f));
            trail->SetEndColor(color.WithAlpha(0.0f));
            balls_.push_back({object, static_cast<float>(i) * 0.618f, 0.6f + static_cast<float>(i % 7) * 0.1f});
        }
        SceneObject* canvas = scene.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 20; ++i) {
            SceneObject* label = scene.CreateObject("label", canvas);
            auto* rect = label->AddComponent<RectTransform>();
            rect->SetAnchor({i % 2 == 0 ? 0.25f : 0.75f, 0.95f - 0.045f * static_cast<float>(i / 2)});
            rect->SetSizeDelta({240, 40});
            auto* text = label->AddComponent<Text>("Label " + std::to_string(i) + ": 12345");
            text->SetFontSize(26);
            labels_.push_back(text);
        }
    }

    /// Moves every ball along its own loop, turning it, then runs one frame.
    void Frame() {
        const float t = static_cast<float>(frame_++) / 60.0f;
        for (const Ball& ball : balls_) {
            const float angle = ball.phase + t * ball.speed;
            ball.object->SetPosition({2.7f * std::sin(angle * 1.3f + ball.phase), 4.8f * std::sin(angle * 0.7f), 0});
            ball.object->SetRotation(angle * 90.0f);
        }
        if (frame_ % 10 == 0) labels_[0]->SetText("Score " + std::to_string(frame_));
        engine_->RunFrame(1.0f / 60.0f);
    }

private:
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<Engine> engine_;
    std::vector<Ball> balls_;
    std::vector<Text*> labels_;
    int frame_ = 0;
};

void RenderFrame(benchmark::State& state) {
    vellix::GameSprites::GenerateAll();
    SpriteFactory::SoftDot();
    BusyScene scene(static_cast<int>(state.range(0)));
    // Trails fill up over their 0.3 s, and each turn and colour of the ball is made once.
    for (int i = 0; i < 240; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
}

BENCHMARK(RenderFrame)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
