#pragma once

#include <box2d/box2d.h>

namespace platform {

/// Decides which fixtures may touch from the layer matrix. Box2D's own filter bits are 16 wide,
/// the layer table has 32 layers, so each fixture carries its layer index in its filter's group
/// index and this filter looks the pair up in the matrix.
class LayerContactFilter : public b2ContactFilter {
public:
    /// True when the two fixtures' layers collide in the matrix.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

    /// The filter data that puts a fixture on a layer (0..31).
    static b2Filter FilterForLayer(int layer);
};

}  // namespace platform
