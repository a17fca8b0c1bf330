#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The return zone, a trigger of the play field: a ball that enters earns its level in points
/// (twice that when double size) and is sent back along the return path to the launcher.
/// Every entry counts, whatever the ball was doing.
class ReturnPool : public platform::Behaviour {
public:
    /// The single return zone, set at creation.
    static inline platform::Ref<ReturnPool> instance;

    /// The return path in travel order; the last point is where the ball is let go.
    std::vector<platform::Ref<platform::SceneObject>> returnPathPoints;

    void OnCreate() override;
    void OnTriggerBegin(platform::Collider2D& other) override;
};

}  // namespace vellix
