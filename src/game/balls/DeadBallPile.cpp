#include "game/balls/DeadBallPile.h"

#include <cmath>
#include <limits>

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/BallsManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void DeadBallPile::OnCreate() { instance = this; }

void DeadBallPile::Add(const std::shared_ptr<Ball>& ball) {
    if (!ball) return;
    if (ball->rigid) ball->rigid->SetLinearDrag(fallDrag);
    moving.push_back({ball, platform::Time::ScaledTime(), 0});
}

void DeadBallPile::OnUpdate() {
    if (moving.empty()) return;
    const BallsManager* manager = BallsManager::instance.Get();
    const float deathHeight =
        manager && manager->deathZone ? manager->deathZone->Position().y : -std::numeric_limits<float>::infinity();
    const double now = platform::Time::ScaledTime();
    std::erase_if(moving, [&](Watched& watched) { return Settles(watched, deathHeight, now); });
}

bool DeadBallPile::Settles(Watched& watched, float deathHeight, double now) {
    Ball& ball = *watched.ball;
    platform::RigidBody2D* body = ball.rigid.Get();
    if (!ball.ballTransform || !body) return true;  // removed from the scene (death by the flight timer)
    const float height = ball.ballTransform->Position().y;
    // A ball without a collider cannot rest on anything: it falls out of sight and stops there.
    if (!ball.collider || !ball.collider->Enabled()) {
        if (!trayFloor || height >= trayFloor->Position().y) return false;
        LayToRest(ball);
        return true;
    }
    if (!layRestingBallsStill) return true;  // left to the physics: nothing more to watch
    const bool still = height <= deathHeight && now - watched.diedAt + 1e-6 >= settleDelay &&
                       body->Velocity().Length() < restSpeed && std::fabs(body->AngularVelocity()) < restSpin;
    watched.stillFrames = still ? watched.stillFrames + 1 : 0;
    if (watched.stillFrames < restFrames) return false;
    LayToRest(ball);
    return true;
}

void DeadBallPile::LayToRest(Ball& ball) {
    // A still body is not solved by the physics, and the pile's contacts among themselves go.
    ball.rigid->SetType(platform::BodyType::Static);
    if (BallProperty* property = ball.ballProperty.Get()) property->StopAllRoutines();
    if (auto* reloader = ball.ballTransform->GetComponent<BallSelfReloader>()) reloader->StopAllRoutines();
    ++resting;
}

}  // namespace vellix
