#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Opens the game's store page from the menu's rate button (settings `rate.storeUrl`), leaving
/// the rate prompt's state as it is.
class RateManager : public platform::Behaviour {
public:
    /// The single instance; null while no rate manager is in the scene.
    static inline platform::Ref<RateManager> instance;

    void OnCreate() override { instance = this; }

    /// Opens the game's store page.
    virtual void rateGame();
};

}  // namespace vellix
