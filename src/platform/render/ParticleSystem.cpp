#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"

namespace platform {

ParticleSystem::ParticleSystem(const ParticleSystem& other) : Component(other), settings_(other.settings_) {}

void ParticleSystem::Play() { Emit(settings_.burstCount); }

void ParticleSystem::Emit(int count) {
    if (!OwnerPointer()) return;
    const Vec2 origin = Owner().Position().XY();
    // Bursts are drawn only on rendered frames, so they must not draw from the game's stream.
    Random& random = Engine::Current().PresentationRandom();
    for (int i = 0; i < count; ++i) {
        const float angle = random.Range(0.0f, 2.0f * kPi);
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        particles_.push_back({origin, direction * settings_.startSpeed, 0.0f, settings_.startLifetime,
                              settings_.startSize, settings_.startColor});
    }
}

void ParticleSystem::Advance(float dt) {
    if (pendingBurst_) {
        // Emitted here rather than at activation so that settings made right after the object
        // was placed (its start colour) reach the burst.
        pendingBurst_ = false;
        Play();
    }
    const float fall = settings_.gravityModifier * 9.81f * dt;
    std::erase_if(particles_, [dt, fall](Particle& particle) {
        particle.age += dt;
        particle.velocity.y -= fall;
        particle.position += particle.velocity * dt;
        return particle.age >= particle.lifetime;
    });
}

void ParticleSystem::OnAttached() {
    RenderRegistry::Add(*this, RenderKind::Particles);
    if (settings_.playOnAwake && Owner().ActiveInHierarchy()) pendingBurst_ = true;
}

void ParticleSystem::OnActiveChanged(bool activeInHierarchy) {
    pendingBurst_ = activeInHierarchy && settings_.playOnAwake;
    if (!activeInHierarchy) Clear();
}

void ParticleSystem::OnDetached() { RenderRegistry::Remove(*this); }

}  // namespace platform
