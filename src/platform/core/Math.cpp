/*
 * Implements the vector, colour and scalar helpers that need more than a one-line header body or
 * the maths library. The clamped Lerp overloads limit t and pass on to LerpUnclamped, and the
 * vector functions build on SquaredLength.
 */
#include "platform/core/Math.h"

#include <cmath>
#include <limits>

namespace platform {

float Vec2::Length() const { return std::sqrt(SquaredLength()); }
Vec2 Vec2::Normalized() const {
    const float length = Length();
    // Testing the length first avoids dividing a zero vector by zero.
    return length > 0.0f ? *this / length : Vec2{};
}
float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
// Comparing squares avoids a square root; the limit equals a distance of 1e-5.
bool ApproximatelyEqual(Vec2 a, Vec2 b) { return (a - b).SquaredLength() < 1e-10f; }

float Vec3::Length() const { return std::sqrt(SquaredLength()); }
Vec3 Vec3::Normalized() const {
    const float length = Length();
    return length > 0.0f ? *this / length : Vec3{};
}
float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
bool ApproximatelyEqual(const Vec3& a, const Vec3& b) { return (a - b).SquaredLength() < 1e-10f; }

std::uint8_t ChannelToByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also NaN
    if (channel >= 1.0f) return 255;
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 becomes 128.0, so 128.
    return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Rgba Lerp(const Rgba& a, const Rgba& b, float t) {
    const float k = Clamp01(t);
    return {LerpUnclamped(a.r, b.r, k), LerpUnclamped(a.g, b.g, k), LerpUnclamped(a.b, b.b, k),
            LerpUnclamped(a.a, b.a, k)};
}

float MoveTowards(float current, float target, float maxStep) {
    // Returning target itself makes the last step land exactly: from 0 to 10 by 3 gives 3, 6, 9,
    // 10.
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxStep) {
    const Vec2 toTarget = target - current;
    const float distance = toTarget.Length();
    // A negative maxStep fails the first test even at the target, so the zero test is what
    // prevents 0 / 0 below.
    if (distance <= maxStep || distance == 0.0f) return target;
    return current + toTarget / distance * maxStep;
}
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxStep) {
    const Vec3 toTarget = target - current;
    const float distance = toTarget.Length();
    if (distance <= maxStep || distance == 0.0f) return target;
    return current + toTarget / distance * maxStep;
}

int SaturatingToInt(float value) {
    if (std::isnan(value)) return 0;
    // As a float this limit rounds up to 2147483648, the first value too large for int; the next
    // lower float, 2147483520, still fits.
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace platform
