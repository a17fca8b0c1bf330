#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The colour of each ball level, shared by the ball sprites, their trails and the level-up
/// messages.
class BallColors : public platform::Behaviour {
public:
    /// The single instance, set at creation.
    static inline platform::Ref<BallColors> instance;

    /// Colour of each level: index 0 for level 1. Set in the scene; at least one entry.
    std::vector<platform::Rgba> colorLevels;

    void OnCreate() override;

    /// The colour of a level: levels 0 and below take the first colour, levels beyond the table
    /// the last. An empty table gives white rather than reading past its end.
    platform::Rgba getColorFromLevel(int index) const;
};

}  // namespace vellix
