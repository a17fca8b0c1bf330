#pragma once

class b2Shape;
class b2World;
struct b2Vec2;

namespace platform {

/// Half the thickness of a solid shape, in physics units: a circle's radius, a polygon's smallest
/// distance from its centre to a side; edges count as having no thickness.
float ShapeExtent(const b2Shape& shape);

/// How far the shape's outline centre points (a circle's centre, a polygon's or an edge's
/// vertices) lie from `center` at most, physics units: a turn of θ radians about `center` moves
/// no point of the shape more than this × θ.
float ShapeSwing(const b2Shape& shape, const b2Vec2& center);

}  // namespace platform
