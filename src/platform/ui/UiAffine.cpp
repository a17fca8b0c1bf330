/*
 * Chains, inverts and measures 2D maps in which (a, b) is the image of a unit step along x, (c, d)
 * that of a step along y, and (e, f) the shift.
 */
#include "platform/ui/UiAffine.h"

#include <cmath>

#include "platform/core/Math.h"

namespace platform {

UiAffine UiAffine::After(const UiAffine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

bool UiAffine::Inverse(UiAffine& inverse) const {
    const float determinant = a * d - b * c;
    // A scale of 0 on either axis makes the determinant 0; NaN needs the finite test, since it
    // would pass the < comparison as false.
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12f) {
        inverse = {};
        return false;
    }
    const float r = 1.0f / determinant;
    inverse = {d * r, -b * r, -c * r, a * r, (c * f - d * e) * r, (b * e - a * f) * r};
    return true;
}

bool UiAffine::AxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }

float UiAffine::VerticalScale() const { return std::sqrt(c * c + d * d); }

float UiAffine::HorizontalScale() const { return std::sqrt(a * a + b * b); }

float UiAffine::RotationDegrees() const { return std::atan2(b, a) * 180.0f / kPi; }

UiAffine UiAffine::ScaleAndTurnAbout(Vec2 point, Vec2 scale, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    const float cosine = degrees == 0.0f ? 1.0f : std::cos(radians);
    const float sine = degrees == 0.0f ? 0.0f : std::sin(radians);
    UiAffine map{cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, 0.0f, 0.0f};
    // The shift puts the point back where it was: (100, 50) under scale 2 without a turn lands on
    // (200, 100), so e = -100 and f = -50.
    const Vec2 moved = map.Apply(point);
    map.e = point.x - moved.x;
    map.f = point.y - moved.y;
    return map;
}

UiAffine UiAffine::Uniform(float factor) { return {factor, 0.0f, 0.0f, factor, 0.0f, 0.0f}; }

}  // namespace platform
