#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace platform {

/// Limits value to [low, high].
template <typename T>
constexpr T Clamp(T value, T low, T high) {
    return value < low ? low : (value > high ? high : value);
}
/// Limits value to [0, 1].
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

/// Linear interpolation with t clamped to 0..1.
float Lerp(float a, float b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Rgba Lerp(const Rgba& a, const Rgba& b, float t);

/// Linear interpolation with t used as given (may extrapolate).
float LerpUnclamped(float a, float b, float t);
Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);

/// Moves current toward target by at most maxStep, never overshooting.
float MoveTowards(float current, float target, float maxStep);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxStep);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxStep);

/// Converts a float to int, saturating at the int range and mapping NaN to 0 (no undefined behaviour).
int SaturatingToInt(float value);

/// Adds two ints, wrapping on overflow like two's-complement hardware (no undefined behaviour).
constexpr int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}
/// Subtracts two ints, wrapping on overflow (no undefined behaviour).
constexpr int WrappingSubtract(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
}

constexpr float kPi = 3.14159265358979323846f;

}  // namespace platform
