#pragma once

namespace platform {

/// Two 32-bit floats: positions, velocities and forces in the plane (world units).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr Vec2& operator*=(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    /// Squared length: cheap, for comparisons.
    constexpr float SquaredLength() const { return x * x + y * y; }
    /// Euclidean length.
    float Length() const;
    /// This vector scaled to length 1, or zero when it is zero.
    Vec2 Normalized() const;
};

constexpr Vec2 operator*(float factor, Vec2 v) { return v * factor; }

/// Dot product.
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
/// Distance between two points.
float Distance(Vec2 a, Vec2 b);
/// Approximate equality: the squared length of the difference is below 1e-10.
bool ApproximatelyEqual(Vec2 a, Vec2 b);

}  // namespace platform
