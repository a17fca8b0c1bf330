#include "game/feedback/HitParticle.h"

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

namespace {
constexpr float kLifetime = 3.0f;
}

void HitParticle::OnCreate() { particle = Owner().GetComponent<platform::ParticleSystem>(); }

// Whoever clones the burst may also schedule it; the earlier removal wins.
void HitParticle::OnStart() { platform::Destroy(&Owner(), kLifetime); }

void HitParticle::CloneColor(platform::Rgba col) {
    if (particle) particle->SetStartColor(col);
}

}  // namespace vellix
