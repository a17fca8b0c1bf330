#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The named physics layers (0..31) and which pairs collide: scene data, set by the scene builder.
/// Layer 0 is "Default". Every pair collides until switched off. Changing the matrix applies to
/// existing colliders at the next physics step.
class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    /// Names a layer.
    static void Define(int layer, std::string name);
    /// The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" when unnamed.
    static const std::string& LayerToName(int layer);
    /// Sets whether layers a and b collide (symmetric).
    static void SetCollision(int a, int b, bool collide);
    /// Whether layers a and b collide; false for layers outside 0..31.
    static bool Collides(int a, int b);
    /// Bit mask of the layers that collide with layer.
    static std::uint32_t CollisionMask(int layer);
    /// Back to only "Default" named and every pair colliding.
    static void Reset();
    /// Bumped at every change, so colliders know to refresh their filters.
    static std::uint32_t Version();
};

}  // namespace platform
