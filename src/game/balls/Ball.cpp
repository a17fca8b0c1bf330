#include "game/balls/Ball.h"

#include "game/balls/BallColors.h"
#include "game/balls/BallLevelMark.h"
#include "game/balls/BallParticle.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/BallsManager.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace vellix {

using platform::SceneObject;
using platform::Vec3;

namespace {
constexpr float kBallMass = 10.0f;
constexpr float kBallAngularDrag = 2.0f;
// A power-up ball leaves to the right at this speed.
constexpr Vec3 kPowerupLaunch{2.0f, 0.0f, 0.0f};
}  // namespace

std::shared_ptr<Ball> Ball::Create(const Vec3& spawnPosition, int lvl, bool doubleS, bool powerUpMode) {
    auto ball = std::make_shared<Ball>();
    ball->id = ++createdCount;
    ball->Build(spawnPosition, lvl, doubleS, powerUpMode);
    return ball;
}

void Ball::Build(const Vec3& spawnPosition, int lvl, bool doubleS, bool powerUpMode) {
    platform::Scene& scene = platform::Engine::Current().ActiveScene();
    // The scales are the member initialisers.
    level = lvl;
    // The root.
    SceneObject* root = scene.CreateObject("Ball");
    ballTransform = root;
    root->SetPosition(spawnPosition);
    root->SetLocalScale(baseScale);
    // The graphics child keeps its own local scale under the root.
    SceneObject* graphics = scene.CreateObject("BallGraphics");
    graphicTransform = graphics;
    graphics->SetLocalScale(baseGraphicsScale);
    graphics->SetParent(root, false);
    graphics->SetLocalPosition(Vec3::Zero());
    // The skin in use.
    BallsManager* manager = BallsManager::instance.Get();
    spriteRenderer = graphics->AddComponent<platform::SpriteRenderer>(manager ? manager->currentBallSprite : nullptr);
    SetLevel(lvl);
    AttachTrail();
    // Fitted to the skin's sprite added above.
    collider = graphics->AddComponent<platform::CircleCollider2D>();
    // At rest.
    ballProperty = root->AddComponent<BallProperty>();
    ballProperty->ball = shared_from_this();
    ballProperty->BallSpawn();
    root->AddComponent<BallSelfReloader>()->ActivateSelfReloadController(ballProperty.Get());
    // Added after the collider so that it attaches to this body.
    rigid = root->AddComponent<platform::RigidBody2D>();
    rigid->SetMass(kBallMass);
    rigid->SetAngularDrag(kBallAngularDrag);
    // Fired before DoubleSize replaces the collider.
    if (powerUpMode) Shot(kPowerupLaunch, true, true);
    if (doubleS) DoubleSize();
}

void Ball::AttachTrail() {
    SceneObject* root = ballTransform.Get();
    SceneObject* trail = platform::ObjectTemplate::Load("BallParticle").Instantiate(root->Position());
    if (!trail) return;
    trail->SetParent(root, false);
    trail->SetLocalScale(Vec3::One());
    trail->SetLocalPosition(Vec3::Zero());
    particle = trail->GetComponent<BallParticle>();
    if (particle) particle->level = level;
    // Off until the ball is fired.
    trail->SetActive(false);
}

void Ball::SetLevel(int lvl) {
    level = lvl;
    BallColors* colors = BallColors::instance.Get();
    if (spriteRenderer && colors) spriteRenderer->SetColor(colors->getColorFromLevel(lvl));
    BallLevelMark::Show(*this);
}

void Ball::IncreaseLevel() { SetLevel(platform::WrappingAdd(level, 1)); }

void Ball::DoubleSize() {
    doubleSize = true;
    SceneObject* graphics = graphicTransform.Get();
    if (!graphics) return;
    graphics->SetLocalScale(doubleGraphicScale);
    // A collider keeps the size it was fitted at: a fresh one fits the larger drawing. It has
    // no material until the ball behaviour next assigns one.
    platform::Destroy(collider.Get());
    collider = graphics->AddComponent<platform::CircleCollider2D>();
}

void Ball::Shot(const Vec3& force, bool addForce, bool specialMode) {
    // A ball whose objects are gone (it died by its flight timer) cannot be fired again.
    BallProperty* property = ballProperty.Get();
    if (!property) return;
    property->ReloadingBall(false);
    // The routine's first steps run now.
    if (specialMode) property->SpawnPowerUpBall();
    else property->ShootBall();
    // Assigned, not added; force.z is not used.
    if (addForce && rigid) {
        ballTransform->SetRotation(0.0f);
        rigid->SetVelocity(force.XY());
    }
}

void Ball::Die() {
    isDead = true;
    if (BallProperty* property = ballProperty.Get()) property->SetDeath();
}

}  // namespace vellix
