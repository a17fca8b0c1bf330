#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Places power-ups in the field. Completed by the power-up subsystem; until then its calls do
/// nothing.
class PowerupSpawner : public platform::Behaviour {
public:
    /// The single instance; null while no spawner is in the scene.
    static inline platform::Ref<PowerupSpawner> instance;

    void OnCreate() override { instance = this; }

    /// Places a power-up unless one is already present.
    virtual void SpawnRandomPowerup() {}
};

}  // namespace vellix
