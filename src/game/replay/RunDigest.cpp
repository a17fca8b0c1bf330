/*
 * Feeds the state of the balls, the bar, the score, the game state and the time scale into one
 * running hash. The result depends on the order of the values, so the balls count in the order in
 * which the scene lists them. A part that is absent adds nothing. The state is only read here.
 */
#include "game/replay/RunDigest.h"

#include <bit>
#include <cstring>

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BarController.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/SceneObject.h"

namespace vellix {
namespace {

/// FNV-1a over the values fed to it, 64 bits.
class Fnv {
public:
    // Takes the low byte first by shifting, so the result does not depend on the machine's byte
    // order: 0x0102 feeds 0x02, 0x01 and then six zero bytes. The unsigned product wraps at 64
    // bits, as the hash needs.
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFFu;
            hash_ *= 0x100000001b3ull;
        }
    }
    // Hashes the bit pattern, not a rounded number, so a difference in the last bit shows; 0.0 and
    // -0.0 also count as different.
    void Add(float value) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Adding, dropping or moving a value here changes the digest, so digests can be compared only
// between runs that hash the same values in the same order.
void AddBall(Fnv& hash, const Ball& ball) {
    hash.Add(ball.id);
    hash.Add(ball.level);
    hash.Add(ball.doubleSize);
    hash.Add(ball.reloadingBall);
    hash.Add(ball.shootedBall);
    hash.Add(ball.returningBall);
    hash.Add(ball.SelfReloader_Moving);
    hash.Add(ball.isDead);
    if (const platform::SceneObject* root = ball.ballTransform.Get()) {
        hash.Add(root->Position().x);
        hash.Add(root->Position().y);
        hash.Add(root->Rotation());
    }
    if (const platform::RigidBody2D* body = ball.rigid.Get()) {
        hash.Add(body->Velocity().x);
        hash.Add(body->Velocity().y);
        hash.Add(body->Simulated());
    }
    if (const platform::CircleCollider2D* collider = ball.collider.Get()) {
        hash.Add(collider->Enabled());
        hash.Add(collider->Owner().Layer());
    }
    if (const BallProperty* property = ball.ballProperty.Get()) hash.Add(property->suicideTimer);
}

}  // namespace

std::uint64_t RunDigest::Compute() {
    Fnv hash;
    platform::Scene& scene = platform::Engine::Current().ActiveScene();
    for (const BallProperty* property : scene.FindAll<BallProperty>()) {
        if (property->ball) AddBall(hash, *property->ball);
    }
    if (const BarController* bar = scene.FindFirst<BarController>()) {
        hash.Add(bar->Owner().Position().x);
        hash.Add(bar->Owner().Position().y);
        hash.Add(bar->Owner().LocalScale().x);
    }
    if (const ScoreHandler* scores = ScoreHandler::instance.Get()) hash.Add(scores->score);
    if (const VellixGameManager* manager = VellixGameManager::instance.Get())
        hash.Add(static_cast<int>(manager->gameState));
    hash.Add(platform::Time::TimeScale());
    return hash.Value();
}

}  // namespace vellix
