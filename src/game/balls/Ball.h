#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Vec3.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

class BallProperty;
class BallParticle;

/// The plain record of one ball: its scene objects, level, size and state flags. Building a ball
/// makes a root "Ball" (behaviour, self-reloader, body), a child "BallGraphics" (sprite and
/// collider, whose layer tells the ball's state) and a trail clone. The record is shared: the
/// population's and the launcher's lists hold it, and so does the ball's own behaviour, which
/// keeps it alive after the ball has left the lists.
class Ball : public std::enable_shared_from_this<Ball> {
public:
    /// An empty record with no scene objects (the bar keeps one as a presence guard).
    Ball() = default;
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    /// Builds a ball at spawnPosition with level lvl, made double size when doubleS, and fired to
    /// the right as a power-up ball when powerUpMode. The record is created shared because its
    /// behaviour holds it from the ninth step on.
    static std::shared_ptr<Ball> Create(const platform::Vec3& spawnPosition, int lvl, bool doubleS, bool powerUpMode);

    /// Names the record in state dumps: 1, 2, ... in order of creation since the last RestartIds();
    /// 0 on an empty record.
    std::uint64_t id = 0;
    /// Makes the next ball built get id 1 again (every build of the game scene calls it, so that
    /// one seed gives the same ids in every run).
    static void RestartIds() { createdCount = 0; }

    /// The root object "Ball" (its transform is the ball's).
    platform::Ref<platform::SceneObject> ballTransform;
    /// The child "BallGraphics".
    platform::Ref<platform::SceneObject> graphicTransform;
    /// The body on the root object.
    platform::Ref<platform::RigidBody2D> rigid;
    /// The ball's behaviour on the root object.
    platform::Ref<BallProperty> ballProperty;
    /// Colour level and points per return; unbounded.
    int level = 0;
    /// Made double size; never cleared.
    bool doubleSize = false;
    /// Draws the ball on "BallGraphics".
    platform::Ref<platform::SpriteRenderer> spriteRenderer;
    /// The level mark on a child of "BallGraphics"; null until marks are first shown on this ball.
    platform::Ref<platform::SpriteRenderer> markRenderer;
    /// The trail behaviour on the trail clone.
    platform::Ref<BallParticle> particle;

private:
    platform::Vec3 baseScale{0.4f, 0.4f, 0.4f};
    platform::Vec3 doubleGraphicScale{0.3f, 0.3f, 0.3f};
    platform::Vec3 baseGraphicsScale{0.08f, 0.08f, 0.08f};

public:
    /// The ball's collider on "BallGraphics" (replaced by DoubleSize).
    platform::Ref<platform::CircleCollider2D> collider;
    /// Held by the launcher: physics and collider off.
    bool reloadingBall = false;
    /// Fired and not yet back in the return zone; stays true on a ball that dies in flight.
    bool shootedBall = false;
    /// Entered the return zone; cleared 0.5 s later.
    bool returningBall = false;
    /// The self-reloader is walking the ball along the launcher path.
    bool SelfReloader_Moving = false;
    /// Dead; never cleared.
    bool isDead = false;

    /// Sets the level, recolours the sprite by the colour table and updates the level mark.
    void SetLevel(int lvl);
    /// One level up; there is no highest level.
    void IncreaseLevel();
    /// Draws the ball 3.75 times larger and gives it a fresh collider fitted to the new size.
    void DoubleSize();
    /// Fires the ball: releases it from the launcher, starts its flight (or its power-up launch
    /// when specialMode) and, when addForce, assigns the velocity (force.x, force.y).
    void Shot(const platform::Vec3& force, bool addForce, bool specialMode);
    /// Marks the ball dead (dead material, trail off a second later).
    void Die();

private:
    static inline std::uint64_t createdCount = 0;

    void Build(const platform::Vec3& spawnPosition, int lvl, bool doubleS, bool powerUpMode);
    void AttachTrail();
};

}  // namespace vellix
