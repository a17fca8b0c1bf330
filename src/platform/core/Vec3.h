#pragma once

#include "platform/core/Vec2.h"

namespace platform {

/// Three 32-bit floats: positions and scales of the scene graph (z is depth, unused by physics).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) {}
    /// Widens a plane vector with z = 0.
    constexpr explicit Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr Vec3 operator/(float d) const { return {x / d, y / d, z / d}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    /// The x and y components.
    constexpr Vec2 XY() const { return {x, y}; }
    constexpr float SquaredLength() const { return x * x + y * y + z * z; }
    float Length() const;
    Vec3 Normalized() const;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

constexpr Vec3 operator*(float f, const Vec3& v) { return v * f; }
/// Component-wise product (scales).
constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float Distance(const Vec3& a, const Vec3& b);
/// Approximate equality: the squared length of the difference is below 1e-10.
bool ApproximatelyEqual(const Vec3& a, const Vec3& b);

}  // namespace platform
