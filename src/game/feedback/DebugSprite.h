#pragma once

#include "platform/scene/Behaviour.h"

namespace vellix {

/// Hides its own object's picture at run time, so that marker pictures placed while laying out
/// the scene are not drawn.
class DebugSprite : public platform::Behaviour {
public:
    /// Switches off the sprite renderer (or UI image) of its own object.
    void OnStart() override;
};

}  // namespace vellix
