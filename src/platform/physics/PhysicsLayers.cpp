#include "platform/physics/PhysicsLayers.h"

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// The matrix is read by the contact filter for every new pair: plain constant-initialised data,
// no guarded static.
constinit std::array<std::uint32_t, PhysicsLayers::kCount> collisionMasks = [] {
    std::array<std::uint32_t, PhysicsLayers::kCount> masks{};
    masks.fill(kAllLayers);
    return masks;
}();
constinit std::uint32_t version = 0;

std::array<std::string, PhysicsLayers::kCount>& Names() {
    static std::array<std::string, PhysicsLayers::kCount> names = [] {
        std::array<std::string, PhysicsLayers::kCount> fresh;
        fresh[0] = "Default";
        return fresh;
    }();
    return names;
}

bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount; }

std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }

}  // namespace

void PhysicsLayers::Define(int layer, std::string name) {
    if (!InRange(layer)) {
        Log::Warning("Physics layer " + std::to_string(layer) + " ('" + name + "') is outside 0..31; not defined");
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
    ++version;
}

int PhysicsLayers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < kCount; ++layer) {
        if (names[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
    static const std::string unnamed;
    return InRange(layer) ? Names()[static_cast<std::size_t>(layer)] : unnamed;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        Log::Warning("Physics layer pair " + std::to_string(a) + "/" + std::to_string(b) +
                     " is outside 0..31; ignored");
        return;
    }
    auto& maskA = collisionMasks[static_cast<std::size_t>(a)];
    auto& maskB = collisionMasks[static_cast<std::size_t>(b)];
    if (collide) {
        maskA |= Bit(b);
        maskB |= Bit(a);
    } else {
        maskA &= ~Bit(b);
        maskB &= ~Bit(a);
    }
    ++version;
}

bool PhysicsLayers::Collides(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    return (collisionMasks[static_cast<std::size_t>(a)] & Bit(b)) != 0;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) {
    return InRange(layer) ? collisionMasks[static_cast<std::size_t>(layer)] : 0u;
}

void PhysicsLayers::Reset() {
    auto& names = Names();
    for (auto& name : names) name.clear();
    names[0] = "Default";
    collisionMasks.fill(kAllLayers);
    ++version;
}

std::uint32_t PhysicsLayers::Version() { return version; }

}  // namespace platform
