#pragma once

#include "platform/core/Vec2.h"

namespace platform {

/// A 2D affine map of UI space: x' = a·x + c·y + e, y' = b·x + d·y + f. It carries the scale and
/// turn that UI elements pass on to their descendants.
struct UiAffine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, e = 0.0f, f = 0.0f;

    /// The image of a point.
    Vec2 Apply(Vec2 point) const { return {a * point.x + c * point.y + e, b * point.x + d * point.y + f}; }
    /// This map after other: (this ∘ other)(p) = this(other(p)).
    UiAffine After(const UiAffine& other) const;
    /// The inverse map; false (and the identity) when the map squashes space flat.
    bool Inverse(UiAffine& inverse) const;
    /// True when the map neither turns nor shears (only scales, mirrors and moves).
    bool AxisAligned() const;
    /// How long a unit step along y becomes: the vertical scale text sizes follow.
    float VerticalScale() const;
    /// How long a unit step along x becomes.
    float HorizontalScale() const;
    /// The turn of the x axis, degrees counter-clockwise.
    float RotationDegrees() const;

    /// Scales about a point, then turns about it by degrees counter-clockwise.
    static UiAffine ScaleAndTurnAbout(Vec2 point, Vec2 scale, float degrees);
    /// Multiplies every coordinate by factor.
    static UiAffine Uniform(float factor);
};

}  // namespace platform
