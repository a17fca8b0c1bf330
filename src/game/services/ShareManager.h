#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Shares a screenshot with a message. Completed by the services subsystem; until then its calls
/// do nothing.
class ShareManager : public platform::Behaviour {
public:
    /// The single instance; null while no share manager is in the scene.
    static inline platform::Ref<ShareManager> instance;

    void OnCreate() override { instance = this; }

    /// Captures the screen and opens the share sheet with it.
    virtual void share() {}
};

}  // namespace vellix
