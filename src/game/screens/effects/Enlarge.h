#pragma once

#include "game/screens/effects/GUIEffect.h"
#include "platform/core/Vec3.h"

namespace vellix {

/// The element pops in from nothing: it grows past its resting size by maxDilatationOffset,
/// then settles back to it, and the effect is over.
class Enlarge : public GUIEffect {
public:
    /// The element's local scale at creation: its resting size.
    platform::Vec3 finalSize;
    /// Speed of the size change, local-scale units per second on the screen's clock. Its
    /// magnitude is used; 0 (or not a number) makes the element snap to its resting size.
    float enlargmentVelocity = 0.0f;
    /// How far the x and y scale go beyond finalSize at the peak.
    float maxDilatationOffset = 0.0f;
    /// True once the peak has been reached, while the element heads back to finalSize.
    bool reachedMaxDilatation = false;

    void OnCreate() override;
    /// Hidden (scale 0) until its entrance runs.
    void OnEnable() override;
    /// Waits secondsToWaitToStart (when above 0), restarts from scale 0 and runs for one frame.
    platform::StepRoutine startEffect() override;
    void EffectUpdate() override;
    /// (growth distance + settling distance) / speed; 0 when it snaps.
    float AnimationSeconds() const override;
    bool BringsToRest() const override { return true; }
    /// True while it grows or settles.
    bool Settling() const override { return isExecuting(); }

private:
    void Finish();
};

}  // namespace vellix
