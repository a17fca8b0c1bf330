#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace platform {
class Collider2D;
class SceneObject;
}  // namespace platform

namespace vellix {

class BallProperty;

/// What the power-up kinds share. Placed by the spawner, a power-up plays its appear sound,
/// grows in, shows the on-screen timer for pwrTime seconds and then shrinks away. A ball that
/// flies into it, in this order: the hit sound, a hit particle in the timer colour at twice its
/// size, a short pulse of the graphic, the floating hit message, the ball moved to the layer on
/// which it takes no further power-up, the kind's effect, and, when destroyOnTake, the timer
/// shrunk and the power-up ended at once.
///
/// A ball that reaches a power-up in its shrink is still changed. Only a power-up that a ball has
/// used up (destroyOnTake) takes no more hits, so that one diamond pays one special point, and no
/// hit starts a second ending.
class PowerUp : public platform::Behaviour {
public:
    /// Lifetime of the power-up and running time of its timer, seconds of scaled time. A value
    /// of 0 or less (or not a number) ends the power-up and its timer at once.
    float pwrTime = 5.0f;
    /// Colour of the timer's fill and of the hit particle.
    platform::Rgba timerColor{0.0f, 1.0f, 0.0f, 1.0f};
    /// When true the first ball that hits the power-up uses it up; when false every ball that
    /// flies into it within its lifetime is changed.
    bool destroyOnTake = false;
    /// The graphic child that pulses on a hit.
    platform::Ref<platform::SceneObject> graphicTransform;
    /// The graphic's local scale, taken before the first frame; the pulse starts from and
    /// returns to it.
    platform::Vec3 originalGraphcScale;
    /// The floating message cloned 0.4 world units above the power-up on a hit.
    platform::ObjectTemplate hitMessage;

    /// What a hit does to the ball. The base only logs that a kind should say.
    virtual void Effect(BallProperty& ball);
    /// The disappear effect. The base only logs that a kind should say.
    virtual void Deactivate();
    /// The appear effect. The base only logs that a kind should say.
    virtual void Activate();
    /// Clones hitMessage above the power-up; the base does not look at the ball.
    virtual void SpawnHitMessage(BallProperty& ball);

    /// Appear sound, graphic scale, appear effect, timer, and the countdown to the end.
    void OnStart() override;
    /// A ball flying in is changed; any other collider is ignored.
    void OnTriggerBegin(platform::Collider2D& other) override;

    /// Waits out the lifetime, then ends the power-up.
    platform::StepRoutine selfDestroy();
    /// Doubles the graphic's scale and brings it back, 0.1 s each way.
    platform::StepRoutine OnHitEffect();

    /// Balls this power-up has changed.
    int Hits() const { return hits_; }
    /// Seconds of its lifetime left, 0 once it is over.
    float TimeLeft() const;
    /// True once its ending has begun (lifetime over or used up).
    bool Ending() const { return ending_; }

protected:
    /// The appear and disappear effects the kinds use: grow in, and shrink away and go.
    void GrowIn();
    void ShrinkAway();
    /// Clones hitMessage at the message's place above the power-up; null when there is none
    /// (logged once).
    platform::SceneObject* CloneHitMessage();

private:
    /// Calls Deactivate once, however many reasons to end come.
    void End();
    bool ending_ = false;
    /// A ball took it and destroyOnTake holds: it changes no other ball.
    bool usedUp_ = false;
    bool missingWarned_ = false;
    int hits_ = 0;
    double startedAt_ = 0.0;
};

}  // namespace vellix
