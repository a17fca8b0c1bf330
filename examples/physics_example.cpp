// Physics with layers and a trigger: a ball falls through a ghost shelf (its layer does not
// collide with the ball's), passes a trigger zone that reports it, and comes to rest on the floor.
// Runs headless for three seconds of game time and prints what happened.
//
//   physics_example
#include <cstdio>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/window/HeadlessDriver.h"

namespace {

using namespace platform;

constexpr int kBallLayer = 8;
constexpr int kGhostLayer = 9;

/// Reports what enters its trigger.
class Gate : public Behaviour {
public:
    int entries = 0;
    void OnTriggerBegin(Collider2D& other) override {
        ++entries;
        std::printf("%s entered the gate at %.2f s\n", other.Owner().Name().c_str(), Time::ScaledTime());
    }
};

SceneObject* Box(Scene& scene, const char* name, Vec3 position, Vec2 size) {
    SceneObject* object = scene.CreateObject(name);
    object->SetPosition(position);
    object->AddComponent<BoxCollider2D>()->SetSize(size);
    return object;
}

}  // namespace

int main() {
    Gate* gate = nullptr;
    SceneObject* ball = nullptr;
    EngineSetup setup;
    setup.addSimulation = [](Engine& engine) { engine.AddModule(std::make_unique<PhysicsModule>()); };
    setup.buildScene = [&gate, &ball](Scene& scene) {
        // Layers are scene data: name them and say which pairs collide.
        PhysicsLayers::Define(kBallLayer, "Ball");
        PhysicsLayers::Define(kGhostLayer, "Ghost");
        PhysicsLayers::SetCollision(kBallLayer, kGhostLayer, false);

        Box(scene, "floor", {0, -4, 0}, {10, 1});
        Box(scene, "ghost shelf", {0, 2, 0}, {4, 0.5f})->SetLayer(kGhostLayer);
        SceneObject* zone = Box(scene, "gate", {0, 0, 0}, {4, 1});
        zone->GetComponent<BoxCollider2D>()->SetTrigger(true);  // reports entries, never pushes
        gate = zone->AddComponent<Gate>();

        ball = scene.CreateObject("ball");
        ball->SetLayer(kBallLayer);
        ball->SetPosition({0, 4, 0});
        ball->AddComponent<RigidBody2D>();  // dynamic: gravity pulls it down
        ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    };

    HeadlessDriver driver(HeadlessDriver::Settings{540, 960, false});
    driver.Start(setup);
    driver.RunSeconds(3.0);

    const float restingHeight = ball->Position().y;
    std::printf("the ball rests at y = %.2f, its radius above the floor (top at y = -3.5)\n", restingHeight);
    return gate->entries == 1 && restingHeight < -2.5f && restingHeight > -3.5f ? 0 : 1;
}
