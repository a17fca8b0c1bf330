/*
 * Builds the objects that power-up tests run on: templates that can be spawned by name, and a
 * timer on its own canvas. The recording types write to the shared Calls() list before they hand
 * over to the real behaviour, so a test can check the order of events across power-up, timer and
 * sounds. RegisterTestPowerUps has to run before a test loads either power-up template by name.
 */
#include "game/powerups/PowerupTestScene.h"

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/feedback/PlusEffectSprite.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vellix::testing {

using platform::SceneObject;

void RecordingPowerUp::Effect(BallProperty& ball) {
    const std::string& layer = platform::PhysicsLayers::LayerToName(ball.ball->graphicTransform->Layer());
    Calls().push_back("Effect on " + layer);
}

void RecordingPowerUp::SpawnHitMessage(BallProperty& ball) {
    // The lookup comes before the base call, so the suffix tells whether a HitParticle was already
    // in the scene when the message was asked for. Moving it below the base call would change what
    // the entry proves.
    SceneObject* burst = OwnerScene().Find("HitParticle");
    Calls().push_back(std::string("SpawnHitMessage") + (burst ? " after the particle" : ""));
    PowerUp::SpawnHitMessage(ball);
}

void RegisterTestPowerUps() {
    platform::Scene::RegisterTemplate("TestHitMessage", [](SceneObject& root) {
        root.AddComponent<platform::SpriteRenderer>(TestBallSprite())->SetColor({0.5f, 0.25f, 1.0f, 0.8f});
        root.AddComponent<PlusEffectSprite>();
    });
    // Both names share one builder, so the two kinds differ only in template name.
    for (const char* name : {"TestPowerUp", "TestPowerUpB"}) {
        platform::Scene::RegisterTemplate(name, [](SceneObject& root) {
            // A negative layer means the project defines no such name; the root then keeps the
            // layer it was created with.
            if (const int layer = platform::PhysicsLayers::NameToLayer("PowerUp"); layer >= 0) root.SetLayer(layer);
            SceneObject* graphic = root.OwnerScene().CreateObject("Graphic", &root);
            graphic->SetLocalScale({0.5f, 0.5f, 1.0f});
            auto* trigger = root.AddComponent<platform::CircleCollider2D>();
            trigger->SetRadius(0.3f);
            trigger->SetTrigger(true);
            auto* powerUp = root.AddComponent<RecordingPowerUp>();
            powerUp->graphicTransform = graphic;
            powerUp->timerColor = {0.0f, 0.5f, 1.0f, 1.0f};
            // TestHitMessage is registered ahead of the loop, so this load finds it whenever the
            // builder runs.
            powerUp->hitMessage = platform::ObjectTemplate::Load("TestHitMessage");
        });
    }
}

RecordingTimer* BuildTestTimer(platform::Scene& scene) {
    SceneObject* canvas = scene.CreateObject("TimerCanvas");
    canvas->AddComponent<platform::Canvas>();
    // The timer stays inactive until both images are assigned, so whatever runs on activation
    // finds fill and empty set. Keep SetActive last.
    SceneObject* timer = scene.CreateInactiveObject("PowerupTimer", canvas);
    timer->AddComponent<platform::RectTransform>();
    auto* manager = timer->AddComponent<RecordingTimer>();
    manager->fill = scene.CreateObject("Fill", timer)->AddComponent<platform::Image>();
    manager->empty = scene.CreateObject("Empty", timer)->AddComponent<platform::Image>();
    timer->SetActive(true);
    return manager;
}

}  // namespace vellix::testing
