#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The rate-us prompt and the store page. Completed by the services subsystem; until then its
/// calls do nothing.
class RateManager : public platform::Behaviour {
public:
    /// The single instance; null while no rate-us prompt is in the scene.
    static inline platform::Ref<RateManager> instance;

    void OnCreate() override { instance = this; }

    /// Opens the game's store page.
    virtual void rateGame() {}
};

}  // namespace vellix
