#include "game/balls/BallsManager.h"
#include "game/stats/RunStatistics.h"

#include <algorithm>

#include "game/balls/Ball.h"
#include "game/balls/BallLevelMark.h"
#include "game/balls/BallProperty.h"
#include "game/balls/DeadBallPile.h"
#include "game/gameflow/GameEventsCollection.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace vellix {

using platform::Random;

namespace {
constexpr float kShortestSpawnGap = 0.01f;
constexpr float kLongestSpawnGap = 0.05f;
// The first balls of a batch keep the batch level; the raised ones come after these.
constexpr int kBallsBeforeRaised = 11;
}  // namespace

void BallsManager::OnCreate() { instance = this; }

void BallsManager::OnStart() { SpawnStartingBatch(); }

void BallsManager::OnUpdate() {
    // Runs in every state: a ball falling while the menu shows dies like any other.
    if (gameStart) CheckDeath();
    RefreshBallSprite();
    if (platform::Input::KeyPressed(platform::Key::Space)) SpawnStartingBatch();
}

void BallsManager::SpawnStartingBatch() {
    const platform::Vec3 spawn = ballSpawnPoint ? ballSpawnPoint->Position() : platform::Vec3::Zero();
    StartRoutine(SpawnMultipleBallsAtSpawn(spawn, ballsToSpawnAtStart, false, false, forcedLevel));
}

void BallsManager::RefreshBallSprite() {
    // Until a skin is chosen the sprite the scene set stands.
    if (const platform::SpriteRenderer* renderer = skinInUse()) currentBallSprite = renderer->GetSprite();
    if (currentBallSprite != shownBallSprite) ShowSkinOnEveryBall();
}

void BallsManager::ShowSkinOnEveryBall() {
    // Dead balls too: the pile shows the skin in use. Balls built later take it at construction.
    shownBallSprite = currentBallSprite;
    for (BallProperty* property : OwnerScene().FindAll<BallProperty>()) {
        platform::SpriteRenderer* renderer = property->ball ? property->ball->spriteRenderer.Get() : nullptr;
        if (renderer && renderer->GetSprite() != currentBallSprite) renderer->SetSprite(currentBallSprite);
        // The mark follows the new skin's size.
        if (property->ball) BallLevelMark::Show(*property->ball);
    }
}

void BallsManager::SpawnMoreBalls(platform::Vec3 pos, int value, bool forcedDouble, bool forcedShot, int customLevel) {
    StartRoutine(SpawnMultipleBallsAtSpawn(pos, value, forcedDouble, forcedShot, customLevel));
}

platform::StepRoutine BallsManager::SpawnMultipleBallsAtSpawn(platform::Vec3 spawn, int number, bool forcedDouble,
                                                              bool forcedShot, int customLevel) {
    gameStart = true;
    int z = 0;
    for (int i = 0; i < number; ++i) {
        // Spread over frames: a batch never builds all its balls at once.
        co_await platform::Seconds(Random::Shared().Range(kShortestSpawnGap, kLongestSpawnGap));
        // A fired batch keeps the exact position.
        platform::Vec3 position = spawn;
        if (!forcedShot) position.x += Random::Shared().Range(-randomSpawnXOffset, randomSpawnXOffset);
        // A fired batch is shot during construction.
        std::shared_ptr<Ball> ball = Ball::Create(position, customLevel, forcedDouble, forcedShot);
        ballsList.push_back(ball);
        if (z < yellowBallsAtSpawn && i >= kBallsBeforeRaised) {
            ++z;
            ball->SetLevel(platform::WrappingAdd(ball->level, 1));
        }
    }
}

void BallsManager::CheckDeath() {
    if (!deathZone) return;
    const float deathHeight = deathZone->Position().y;
    // Stops at the first death, so the list never changes under the walk.
    for (const std::shared_ptr<Ball>& ball : ballsList) {
        if (ball->ballTransform && ball->ballTransform->Position().y <= deathHeight) {
            if (!ball->isDead) ++RunStatistics::Current().deathsFall;
            DeleteBall(ball);
            return;
        }
    }
}

void BallsManager::DeleteBall(std::shared_ptr<Ball> ballToDelete) {
    if (!ballToDelete->isDead) deadBalls = platform::WrappingAdd(deadBalls, 1);
    // The pile of dead balls stops growing in physics cost.
    if (deadBalls > maxDeadBalls && ballToDelete->collider) ballToDelete->collider->SetEnabled(false);
    const bool wasDead = ballToDelete->isDead;
    ballToDelete->Die();
    if (DeadBallPile* pile = DeadBallPile::instance.Get(); pile && !wasDead) pile->Add(ballToDelete);
    std::erase(ballsList, ballToDelete);
    if (ballsList.empty()) {
        if (GameEventsCollection* events = GameEventsCollection::instance.Get()) events->GameOver();
    }
}

platform::Vec2 BallsManager::ballRandomShootForce() {
    // Integer division on purpose: whole-number speeds only.
    const int a = Random::Shared().Range(15, 35);
    const int b = Random::Shared().Range(10, 50);
    return {static_cast<float>(a / 10), static_cast<float>(b / 10)};
}

}  // namespace vellix
