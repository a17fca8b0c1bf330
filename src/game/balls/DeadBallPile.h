#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

class Ball;

/// Lays the dead balls in the tray to rest, so that the pile costs nothing: a dead ball that has
/// come to rest below the death zone becomes a still body where it lies (still drawn, still
/// something falling balls land on) and its routines stop. A dead ball without a collider (one
/// past the dead-ball cap) falls through the pile and stops once it is below the tray floor, out
/// of sight, instead of falling for ever. Only the dead balls still moving are looked at.
class DeadBallPile : public platform::Behaviour {
public:
    /// The single pile, set at creation.
    static inline platform::Ref<DeadBallPile> instance;

    /// Off: balls that still collide stay moving bodies in the pile (only those without a
    /// collider are stopped). The physics keeps balls resting on the still pile out of its time
    /// of impact, which it runs in steps where some ball flies fast, so a still pile is cheap.
    bool layRestingBallsStill = true;
    /// A ball without a collider stops once its height is below this object's.
    platform::Ref<platform::SceneObject> trayFloor;
    /// Linear drag of a dead ball, 1/s: it falls into the tray no faster than 9.81 / 1.5 = 6.5
    /// world units per second, slow enough that the physics needs no continuous collision
    /// against the still balls of the pile (which would cost more than the pile saves).
    float fallDrag = 1.5f;
    /// A ball is at rest while it moves slower than this, world units per second...
    float restSpeed = 0.1f;
    /// ...and turns slower than this, degrees per second...
    float restSpin = 20.0f;
    /// ...for this many frames in a row.
    int restFrames = 15;
    /// Seconds of scaled time after its death before a ball may rest: the dead ball's trail
    /// switches off a second after its death.
    float settleDelay = 1.1f;

    void OnCreate() override;
    /// Looks at the dead balls still moving and lays those at rest.
    void OnUpdate() override;

    /// A ball has just died: it falls with fallDrag and is watched until it rests.
    void Add(const std::shared_ptr<Ball>& ball);
    /// Dead balls watched and not yet at rest.
    std::size_t MovingCount() const { return moving.size(); }
    /// Dead balls laid to rest in this scene.
    int RestingCount() const { return resting; }

private:
    struct Watched {
        std::shared_ptr<Ball> ball;
        double diedAt;
        int stillFrames;
    };
    /// True when the ball is at rest now (or gone), so that it leaves the watch list.
    bool Settles(Watched& watched, float deathHeight, double now);
    void LayToRest(Ball& ball);

    std::vector<Watched> moving;
    int resting = 0;
};

}  // namespace vellix
