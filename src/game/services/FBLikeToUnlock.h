#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The like-the-page reward. Completed by the services subsystem; until then the page reads as
/// never liked.
class FBLikeToUnlock : public platform::Behaviour {
public:
    /// The single instance; null while no like reward is in the scene.
    static inline platform::Ref<FBLikeToUnlock> instance;

    void OnCreate() override { instance = this; }

    /// Whether the page has been liked, from the value kept since the store was last read (cheap
    /// enough to ask every frame).
    virtual bool IsLiked() const { return false; }
};

}  // namespace vellix
