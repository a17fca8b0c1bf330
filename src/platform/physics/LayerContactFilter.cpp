/*
 * Stores a layer number in the fixture's group index and answers Box2D's pair queries from the
 * layer matrix alone, ignoring category and mask bits.
 */
#include "platform/physics/LayerContactFilter.h"

#include "platform/physics/PhysicsLayers.h"

namespace platform {

bool LayerContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    return PhysicsLayers::Collides(fixtureA->GetFilterData().groupIndex, fixtureB->GetFilterData().groupIndex);
}

b2Filter LayerContactFilter::FilterForLayer(int layer) {
    b2Filter filter;
    filter.groupIndex = static_cast<int16>(layer);
    return filter;
}

}  // namespace platform
