#pragma once

#include "platform/core/Vec2.h"

namespace platform {

/// A component that has a size in its object's local space (a sprite): colliders fit to it.
class LocalBounds {
public:
    virtual ~LocalBounds() = default;
    /// Centre and full size of the drawn area in local units; false when there is nothing.
    virtual bool GetLocalBounds(Vec2& center, Vec2& size) const = 0;
};

}  // namespace platform
