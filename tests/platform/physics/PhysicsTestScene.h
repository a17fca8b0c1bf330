#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/LocalBounds.h"

namespace platform::testing {

/// Writes down every contact event its object receives; optional hooks act on them.
class ContactLog : public Behaviour {
public:
    struct Entry {
        Ref<Collider2D> collider;     ///< the other party's collider
        Ref<Collider2D> ownCollider;  ///< null for triggers
        Ref<RigidBody2D> rigidbody;
        Ref<SceneObject> object;
        std::vector<Vec2> contacts;
    };

    void OnCollisionBegin(const Collision2D& collision) override {
        collisions.push_back({collision.collider,
                              collision.otherCollider,
                              collision.rigidbody,
                              collision.object,
                              {collision.contacts.begin(), collision.contacts.end()}});
        if (onCollision) onCollision(collision);
    }
    void OnTriggerBegin(Collider2D& other) override {
        triggers.push_back({&other, nullptr, nullptr, &other.Owner(), {}});
        if (onTrigger) onTrigger(other);
    }

    std::vector<Entry> collisions;
    std::vector<Entry> triggers;
    std::function<void(const Collision2D&)> onCollision;
    std::function<void(Collider2D&)> onTrigger;
};

/// Has a drawn size, like a sprite, for colliders to fit to.
class FakeSprite : public Component, public LocalBounds {
public:
    FakeSprite(Vec2 center, Vec2 size) : center_(center), size_(size) {}
    bool GetLocalBounds(Vec2& center, Vec2& size) const override {
        center = center_;
        size = size_;
        return true;
    }

private:
    Vec2 center_;
    Vec2 size_;
};

/// An engine with physics and a few ways to furnish its scene. One per test.
class PhysicsTest : public ::testing::Test {
protected:
    /// A dynamic ball: one object with a circle collider and a body of mass 10.
    SceneObject* MakeBall(Vec2 position, float radius = 0.08f, const char* name = "Ball") {
        SceneObject* ball = scene.CreateObject(name);
        ball->SetPosition({position.x, position.y, 0.0f});
        ball->AddComponent<CircleCollider2D>()->SetRadius(radius);
        ball->AddComponent<RigidBody2D>()->SetMass(10.0f);
        return ball;
    }

    /// A ball built the way the game builds one: the collider on a scaled child, fitted to a
    /// sprite, and the body added to the root afterwards. World radius 0.08 at the first scale.
    SceneObject* MakeGameBall(Vec2 position) {
        SceneObject* ball = scene.CreateObject("Ball");
        ball->SetPosition({position.x, position.y, 0.0f});
        ball->SetLocalScale({0.4f, 0.4f, 0.4f});
        SceneObject* graphics = scene.CreateObject("BallGraphics", ball);
        graphics->SetLocalScale({0.08f, 0.08f, 0.08f});
        graphics->AddComponent<FakeSprite>(Vec2{}, Vec2{5.0f, 5.0f});
        graphics->AddComponent<CircleCollider2D>();
        auto* body = ball->AddComponent<RigidBody2D>();
        body->SetMass(10.0f);
        body->SetAngularDrag(2.0f);
        return ball;
    }

    /// A static bar (no body): a box centred at position.
    SceneObject* MakeBar(Vec2 position, Vec2 size = {2.0f, 0.2f}, const char* name = "Bar") {
        SceneObject* bar = scene.CreateObject(name);
        bar->SetPosition({position.x, position.y, 0.0f});
        bar->AddComponent<BoxCollider2D>()->SetSize(size);
        return bar;
    }

    /// A static trigger box centred at position.
    SceneObject* MakeTrigger(Vec2 position, Vec2 size, const char* name = "Zone") {
        SceneObject* zone = MakeBar(position, size, name);
        zone->GetComponent<Collider2D>()->SetTrigger(true);
        return zone;
    }

    static ContactLog* Events(SceneObject* object) {
        if (auto* log = object->GetComponent<ContactLog>()) return log;
        return object->AddComponent<ContactLog>();
    }

    static Vec2 Position2(const SceneObject* object) { return {object->Position().x, object->Position().y}; }

    /// This test's process state, the layer table with it: made first, gone last.
    Runtime runtime;
    Engine engine;
    Scene& scene = engine.ActiveScene();
    PhysicsModule* physics = engine.AddModule(std::make_unique<PhysicsModule>());
};

}  // namespace platform::testing
