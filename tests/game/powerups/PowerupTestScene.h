#pragma once

#include <string>

#include "game/GameFixture.h"
#include "game/feedback/SoundsManager.h"
#include "game/powerups/PowerUp.h"
#include "game/powerups/Powerup_TimerManager.h"
#include "platform/scene/Scene.h"

namespace vellix::testing {

/// Records the power-up sounds and the special-point sound into Calls().
class PowerupSounds : public SoundsManager {
public:
    void PlayPowerUpHit() override { Calls().push_back("PlayPowerUpHit"); }
    void PlayPowerUpSpawn() override { Calls().push_back("PlayPowerUpSpawn"); }
    void PlaySpecialPoint() override { Calls().push_back("PlaySpecialPoint"); }
};

/// A timer that records its two calls before doing them.
class RecordingTimer : public Powerup_TimerManager {
public:
    void ActivateTimerAt(platform::Vec3 position, float time, platform::Rgba col) override {
        Calls().push_back("ActivateTimerAt");
        Powerup_TimerManager::ActivateTimerAt(position, time, col);
    }
    void DeactivateTimer() override {
        Calls().push_back("DeactivateTimer");
        Powerup_TimerManager::DeactivateTimer();
    }
};

/// A kind that records its four operations; it grows in and shrinks away like the real ones.
class RecordingPowerUp : public PowerUp {
public:
    void Effect(BallProperty& ball) override;
    void Activate() override {
        Calls().push_back("Activate");
        GrowIn();
    }
    void Deactivate() override {
        Calls().push_back("Deactivate");
        ShrinkAway();
    }
    void SpawnHitMessage(BallProperty& ball) override;
};

/// Power-up templates for tests: "TestPowerUp" (a RecordingPowerUp with a graphic child, a
/// trigger and a picture hit message), and "TestPowerUpB" the same under another name.
void RegisterTestPowerUps();
/// The real timer (RecordingTimer) on a canvas, with its images, like the game's.
RecordingTimer* BuildTestTimer(platform::Scene& scene);

}  // namespace vellix::testing
