// A scene with a behaviour and a routine: a wheel turns a little every frame in OnUpdate, and a
// routine on the same object waits half a second at a time on the game clock and counts.
// Runs headless for 2.1 seconds of game time and prints what happened.
//
//   scene_example
#include <cstdio>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"

namespace {

using namespace platform;

/// Turns its object at a steady speed and ticks every half second.
class Wheel : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 90.0f;
    int ticks = 0;

    // Called once, before the first OnUpdate: start the routine here.
    void OnStart() override { StartRoutine(Tick()); }

    // Called every frame: Time::DeltaTime() is the scaled step in seconds.
    void OnUpdate() override {
        Owner().SetLocalRotation(Owner().LocalRotation() + kDegreesPerSecond * Time::DeltaTime());
    }

private:
    // A routine is a coroutine that the engine resumes after each wait.
    StepRoutine Tick() {
        for (;;) {
            co_await Seconds(0.5f);
            ++ticks;
            std::printf("tick %d at %.2f s, wheel at %.0f degrees\n", ticks, Time::ScaledTime(),
                        Owner().LocalRotation());
        }
    }
};

}  // namespace

int main() {
    Wheel* wheel = nullptr;
    EngineSetup setup;
    setup.buildScene = [&wheel](Scene& scene) { wheel = scene.CreateObject("wheel")->AddComponent<Wheel>(); };

    HeadlessDriver driver(HeadlessDriver::Settings{540, 960, false});
    driver.Start(setup);
    driver.RunSeconds(2.1);

    std::printf("%d ticks in 2.1 s\n", wheel->ticks);
    return wheel->ticks == 4 ? 0 : 1;
}
