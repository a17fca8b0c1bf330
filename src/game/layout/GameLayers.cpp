#include "game/layout/GameLayers.h"

#include "platform/physics/PhysicsLayers.h"

namespace vellix {

using platform::PhysicsLayers;

void GameLayers::Define() {
    const char* names[] = {kDefault, kBall, kBallShoot, kAntiPowerup, kPath, kBar, kReturnZone, kTray, kPowerUp};
    for (int layer = 0; layer < static_cast<int>(std::size(names)); ++layer) PhysicsLayers::Define(layer, names[layer]);
    for (int a = 0; a < PhysicsLayers::kCount; ++a) {
        for (int b = 0; b < PhysicsLayers::kCount; ++b) PhysicsLayers::SetCollision(a, b, false);
    }
    const auto collide = [](const char* a, const char* b) {
        PhysicsLayers::SetCollision(PhysicsLayers::NameToLayer(a), PhysicsLayers::NameToLayer(b), true);
    };
    // Resting balls pile in the hopper; dead ones pile in the tray and fall through the bar.
    collide(kBall, kBall);
    collide(kBall, kPath);
    collide(kBall, kTray);
    // Flying balls bounce off the walls and the bar, score in the return zone, take power-ups,
    // and pass through each other and through resting balls.
    for (const char* flying : {kBallShoot, kAntiPowerup}) {
        collide(flying, kPath);
        collide(flying, kBar);
        collide(flying, kReturnZone);
    }
    collide(kBallShoot, kPowerUp);
    collide(kDefault, kDefault);
}

}  // namespace vellix
