#include "game/balls/AutoShoot.h"

#include "game/balls/Shooter.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Random;
using platform::Seconds;

namespace {
// The first shot comes this long after automatic fire is switched on.
constexpr float kFirstShotDelay = 0.5f;
constexpr int kFewestBurstShots = 2;
constexpr int kMostBurstShots = 5;
// The pause after a burst, in reload periods per ball of the burst.
constexpr float kBurstPausePerShot = 5.0f;

// True when a draw of 0..99 is at or below percentage.
bool Roll(float percentage) { return static_cast<float>(Random::Shared().Range(0, 100)) <= percentage; }
}  // namespace

void AutoShoot::OnCreate() { instance = this; }

void AutoShoot::OnStart() { shooter = Owner().GetComponent<Shooter>(); }

void AutoShoot::OnUpdate() {
    if (platform::Input::KeyHeld(platform::Key::Space)) ActivateAutoShoot();
}

void AutoShoot::ActivateAutoShoot() {
    if (isplaying) return;
    isplaying = true;
    StartRoutine(autoShoot());
}

void AutoShoot::StopAutoShoot() { isplaying = false; }

platform::StepRoutine AutoShoot::autoShoot() {
    co_await Seconds(kFirstShotDelay);
    shootFrequency = originalShootFrequency;
    while (isplaying) {
        if (spawnPowerUp()) DoSpawnPowerUp();
        if (multiShoot()) {
            const int shots = Random::Shared().Range(kFewestBurstShots, kMostBurstShots + 1);
            if (shooter) shooter->BeginShoot(shots);
            const float reloadTime = Shooter::instance ? Shooter::instance->reloadTime : 0.0f;
            co_await Seconds(reloadTime * static_cast<float>(shots) * kBurstPausePerShot);
        } else {
            if (shooter) shooter->BeginShoot(1);
            co_await Seconds(Random::Shared().Range(shootFrequency, originalShootFrequency));
        }
        co_await Seconds(shootFrequency);
        // A little faster every cycle, down to the floor.
        shootFrequency =
            platform::Clamp(shootFrequency - shootFrequencyDecrease, minShootFrequency, originalShootFrequency);
    }
}

void AutoShoot::DoSpawnPowerUp() { spawnPowerup(); }

bool AutoShoot::multiShoot() { return Roll(multiShootPercentage); }

bool AutoShoot::spawnPowerUp() { return Roll(powerUpPercentage); }

}  // namespace vellix
