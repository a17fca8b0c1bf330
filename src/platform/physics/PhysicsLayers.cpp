/*
 * Keeps the layer names and a symmetric collision matrix, stored as one 32-bit mask per layer, in
 * the current Runtime. Changes raise a version number, which the physics module compares before
 * each step to decide whether to filter its colliders again. Out-of-range layers are logged and
 * ignored by the setters, while the queries answer with a neutral value.
 */
#include "platform/physics/PhysicsLayers.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// The layers' names and collision matrix, in the current Runtime: a test's runtime starts with
// only "Default" named and every pair colliding, whatever the tests before it defined.
struct LayerTable {
    LayerTable() {
        names[0] = "Default";
        collisionMasks.fill(kAllLayers);
    }
    std::array<std::string, PhysicsLayers::kCount> names;
    std::array<std::uint32_t, PhysicsLayers::kCount> collisionMasks{};
    std::uint32_t version = 0;
};

LayerTable& Table() { return Runtime::Current().Get<LayerTable>(); }

bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount; }

// Unsigned, so that layer 31 can use the top bit. Callers check the range first.
std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }

}  // namespace

void PhysicsLayers::Define(int layer, std::string name) {
    if (!InRange(layer)) {
        Log::Warning("Physics layer " + std::to_string(layer) + " ('" + name + "') is outside 0..31; not defined");
        return;
    }
    LayerTable& table = Table();
    // Names are not checked for duplicates; NameToLayer returns the lowest layer that matches.
    table.names[static_cast<std::size_t>(layer)] = std::move(name);
    ++table.version;
}

int PhysicsLayers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = Table().names;
    for (int layer = 0; layer < kCount; ++layer) {
        if (names[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
    // Gives out-of-range layers something to refer to, as the result is a reference. For valid
    // layers it points into the table, so a later Define or Reset changes what it reads.
    static const std::string unnamed;
    return InRange(layer) ? Table().names[static_cast<std::size_t>(layer)] : unnamed;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        Log::Warning("Physics layer pair " + std::to_string(a) + "/" + std::to_string(b) +
                     " is outside 0..31; ignored");
        return;
    }
    LayerTable& table = Table();
    auto& maskA = table.collisionMasks[static_cast<std::size_t>(a)];
    auto& maskB = table.collisionMasks[static_cast<std::size_t>(b)];
    // Both masks change together to keep the matrix symmetric: for layers 3 and 5, bit 5 changes
    // in mask 3 and bit 3 in mask 5.
    if (collide) {
        maskA |= Bit(b);
        maskB |= Bit(a);
    } else {
        maskA &= ~Bit(b);
        maskB &= ~Bit(a);
    }
    ++table.version;
}

bool PhysicsLayers::Collides(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    return (Table().collisionMasks[static_cast<std::size_t>(a)] & Bit(b)) != 0;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) {
    return InRange(layer) ? Table().collisionMasks[static_cast<std::size_t>(layer)] : 0u;
}

void PhysicsLayers::Reset() {
    // A fresh table, but the version goes on: colliders made with the old one refresh their filters.
    LayerTable& table = Table();
    // Saved first because the assignment below sets the version back to 0, which could match a
    // number the module has already seen.
    const std::uint32_t version = table.version;
    table = LayerTable();
    table.version = version + 1;
}

std::uint32_t PhysicsLayers::Version() { return Table().version; }

}  // namespace platform
