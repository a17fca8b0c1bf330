#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class Image;
}

namespace vellix {

/// The one on-screen timer of the power-up in the field: a ring whose fill empties over the
/// power-up's lifetime, drawn on a UI canvas over the power-up's place in the world, grown in
/// and shrunk away in 0.3 s. Its images take no pointer presses, so the bar can be dragged under
/// it. Lives on a UI element anchored at the canvas's bottom-left corner; it places and sizes
/// itself from the world every frame, so it stays on its power-up when the window changes.
class Powerup_TimerManager : public platform::Behaviour {
public:
    /// The single instance; null while no timer is in the scene.
    static inline platform::Ref<Powerup_TimerManager> instance;

    /// Length of the grow-in and of the shrink, seconds of scaled time.
    static constexpr float kScaleTime = 0.3f;

    /// The coloured ring; its fill amount goes from 1 to 0 over the power-up's lifetime.
    platform::Ref<platform::Image> fill;
    /// The ring behind the fill.
    platform::Ref<platform::Image> empty;
    /// Local scale at creation: the scale the timer grows to.
    platform::Vec3 originalScale;
    /// Diameter the timer covers in the world, world units.
    float worldDiameter = 0.9f;

    /// Stores the instance, hides the images until the first power-up, keeps the scale.
    void OnCreate() override;
    /// Follows the world position it was shown at.
    void OnUpdate() override;

    /// Shows the timer at position (world units), emptying over time seconds, its fill in col.
    /// A timer still running for an earlier power-up is cut off.
    virtual void ActivateTimerAt(platform::Vec3 position, float time, platform::Rgba col);
    /// Shrinks the timer away now, its fill stopped where it is.
    virtual void DeactivateTimer();
    /// Enables or disables both images.
    void enableImages(bool val);

    /// Empties the fill over time seconds, then shrinks the timer away.
    platform::StepRoutine timerRoutine(platform::Vec3 pos, float time, platform::Rgba col);
    /// Grows the timer from nothing to its scale (value true) or shrinks it to nothing (false).
    platform::StepRoutine spawnEffect(bool value);

    /// The world position the timer is shown at, world units.
    platform::Vec3 WorldPosition() const { return worldPosition_; }
    /// Its images are enabled and its scale is above zero.
    bool Shown() const;
    /// Shows or hides the ring's canvas: it belongs to the field, and a screen that covers the
    /// field (the shop) hides it while it shows. The timer runs on meanwhile.
    void ShowOverField(bool shown);

private:
    /// Places and sizes the element over the world position through the main camera.
    void FollowWorldPosition();
    platform::Vec3 worldPosition_;
};

}  // namespace vellix
