#pragma once

#include <functional>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

class Shooter;

/// Fires the launcher by itself during a run: slowly at first and a little faster every cycle
/// down to a floor, now and then a burst of two to five, and on every cycle a roll for a
/// power-up. Switched on when a run starts and off when it ends.
class AutoShoot : public platform::Behaviour {
public:
    /// The single instance, set at creation.
    static inline platform::Ref<AutoShoot> instance;

    /// The launcher on the same object, looked up before the first frame.
    platform::Ref<Shooter> shooter;
    /// True while automatic fire is on.
    bool isplaying = false;
    /// Starting interval and upper bound of the interval, seconds.
    float originalShootFrequency = 0.8f;
    /// Current interval, seconds.
    float shootFrequency = 0.0f;
    /// Lower bound of the interval, seconds.
    float minShootFrequency = 0.15f;
    /// Taken off the interval after every cycle, seconds.
    float shootFrequencyDecrease = 0.005f;
    /// A roll of 0..99 at or below this fires a burst.
    float multiShootPercentage = 15.0f;
    /// A roll of 0..99 at or below this asks for a power-up.
    float powerUpPercentage = 30.0f;
    /// Puts a random power-up on the field (the power-up spawner): filled in when the scene is
    /// built (PlayLinks); left as it is, it does nothing.
    std::function<void()> spawnPowerup = [] {};

    void OnCreate() override;
    void OnStart() override;
    /// Holding Space switches automatic fire on, in every state.
    void OnUpdate() override;

    /// Switches automatic fire on; does nothing while it is already on.
    void ActivateAutoShoot();
    /// Switches it off; the fire routine ends at its next check.
    void StopAutoShoot();
    /// The fire routine.
    platform::StepRoutine autoShoot();
    /// Asks the spawner for a power-up.
    void DoSpawnPowerUp();
    /// The burst roll.
    bool multiShoot();
    /// The power-up roll.
    bool spawnPowerUp();
};

}  // namespace vellix
