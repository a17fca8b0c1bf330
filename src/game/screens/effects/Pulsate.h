#pragma once

#include "game/screens/effects/GUIEffect.h"
#include "platform/core/Vec3.h"

namespace vellix {

/// The element breathes between its resting size and a larger one for as long as the effect
/// runs; it never ends by itself.
class Pulsate : public GUIEffect {
public:
    /// The element's local scale at creation: its resting size, taken once (from the element's
    /// pop-in when that was created first and has already hidden the element).
    platform::Vec3 finalSize;
    /// Speed of the size change, local-scale units per second on the screen's clock (its
    /// magnitude is used; 0 holds the element still).
    float enlargmentVelocity = 0.0f;
    /// How far the x and y scale go beyond finalSize at the peak.
    float maxDilatationOffset = 0.0f;
    /// True while the element heads back from the peak to finalSize.
    bool reachedMaxDilatation = false;

    void OnCreate() override;
    void OnEnable() override;
    /// Waits secondsToWaitToStart (when above 0), then runs from the current size for one frame.
    platform::StepRoutine startEffect() override;
    void EffectUpdate() override;
    /// Back to the resting size, so that a pulse cut short never leaves the element shrunk or
    /// swollen for its next showing.
    void reset() override;
};

}  // namespace vellix
