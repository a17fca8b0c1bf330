#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

using FrameLog = std::vector<std::string>;

// Presses the middle of the screen in frame 1 and lets go in frame 2, as a player's tap would.
class TapSource : public EngineModule {
public:
    void BeginFrame(Engine& engine) override {
        if (engine.FrameCount() == 0) Input::QueuePointerDown({270, 480});
        if (engine.FrameCount() == 1) Input::QueuePointerUp({270, 480});
    }
};

// Logs what the other modules did at frame steps 1 and 7.
class StepProbe : public EngineModule {
public:
    StepProbe(FrameLog& log, const char* step) : log_(log), step_(step) {}
    void BeginFrame(Engine&) override {
        // The frame's number counts up at step 2, after this.
        if (std::string(step_) == "input" && Input::PointerReleased()) Log(1);
    }
    void Render(Engine&) override {
        if (std::string(step_) == "render") Log(0);
    }

private:
    void Log(std::uint64_t ahead) { log_.push_back(std::to_string(Time::FrameCount() + ahead) + " " + step_); }
    FrameLog& log_;
    const char* step_;
};

// Logs its updates, its routine's steps and the ends of frames, and its trigger entries.
class Recorder : public Behaviour {
public:
    explicit Recorder(FrameLog& log) : log_(log) {}
    void OnStart() override {
        StartRoutine(EveryFrame());
        StartRoutine(EveryEndOfFrame());
    }
    void OnUpdate() override { Log("update"); }
    void OnTriggerBegin(Collider2D&) override { Log("physics event"); }

private:
    void Log(const char* what) { log_.push_back(std::to_string(Time::FrameCount()) + " " + what); }
    StepRoutine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            Log("routine");
        }
    }
    StepRoutine EveryEndOfFrame() {
        for (;;) {
            co_await EndOfFrame{};
            Log("end of frame");
        }
    }
    FrameLog& log_;
};

// Logs its destruction.
class DestroyLogger : public Behaviour {
public:
    explicit DestroyLogger(FrameLog& log) : log_(log) {}
    void OnDestroy() override { log_.push_back(std::to_string(Time::FrameCount()) + " destroyed"); }

private:
    FrameLog& log_;
};

// A tap's release clicks a button, whose handler drops a ball into a trigger and destroys an
// object; every step of that frame leaves its mark, in the engine's order.
TEST(FrameOrder, EveryStepOfTheFrameComesInItsPlace) {
    platform::Runtime runtime;
    FrameLog log;
    Engine engine;
    EngineSetup setup;
    setup.addInputSources = [](Engine& e) { e.AddModule(std::make_unique<TapSource>()); };
    setup.addSimulation = [&log](Engine& e) {
        e.AddModule(std::make_unique<StepProbe>(log, "input"));
        e.AddModule(std::make_unique<PhysicsModule>());
    };
    setup.addOverlays = [&log](Engine& e) { e.AddModule(std::make_unique<StepProbe>(log, "render")); };
    setup.buildScene = [&log](Scene& scene) {
        SceneObject* trigger = scene.CreateObject("trigger");
        trigger->AddComponent<BoxCollider2D>()->SetTrigger(true);
        trigger->AddComponent<Recorder>(log);

        SceneObject* ball = scene.CreateObject("ball");
        ball->AddComponent<RigidBody2D>();
        ball->AddComponent<CircleCollider2D>();
        ball->SetActive(false);
        SceneObject* doomed = scene.CreateObject("doomed");
        doomed->AddComponent<DestroyLogger>(log);

        SceneObject* canvas = scene.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* buttonObject = scene.CreateObject("button", canvas);
        buttonObject->AddComponent<RectTransform>()->SetSizeDelta({540, 960});
        buttonObject->AddComponent<Image>();
        buttonObject->AddComponent<Button>()->AddClickHandler([&log, ball, doomed] {
            log.push_back(std::to_string(Time::FrameCount()) + " ui click");
            ball->SetActive(true);
            Destroy(doomed);
        });
    };
    setup.Apply(engine, nullptr);
    engine.LoadScene();
    engine.RunFrames(3);

    FrameLog secondFrame;
    for (const std::string& entry : log) {
        if (entry.starts_with("2 ")) secondFrame.push_back(entry.substr(2));
    }
    const FrameLog expected = {"input",   "ui click",  "physics event", "update",
                               "routine", "destroyed", "render",        "end of frame"};
    EXPECT_EQ(secondFrame, expected);
}

}  // namespace
}  // namespace platform
