#pragma once

class b2Shape;
class b2World;

namespace platform {

/// Half the thickness of a solid shape, in physics units: a circle's radius, a polygon's smallest
/// distance from its centre to a side; edges count as having no thickness.
float ShapeExtent(const b2Shape& shape);

/// The thinnest solid shape on a static or kinematic body of the world (physics units), or a very
/// large value when there is none. A body tunnels through such a shape only when it moves more than
/// its own extent plus this one in one step.
float ThinnestStillExtent(const b2World& world);

}  // namespace platform
