#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace platform {

/// Bursts of small round particles on scaled time: each lives startLifetime seconds, flies out
/// at startSpeed in a random direction, falls by gravityModifier × 9.81, and fades out.
class ParticleSystem : public Component {
public:
    struct Settings {
        Rgba startColor = Rgba::White();  ///< constant start colour of new particles
        float startLifetime = 0.6f;       ///< seconds
        float startSpeed = 2.0f;          ///< world units / s
        float startSize = 0.08f;          ///< world units across
        float gravityModifier = 0.3f;
        int burstCount = 12;      ///< particles of the burst at play
        bool playOnAwake = true;  ///< emit the burst when the object becomes active
        int sortingOrder = 5;
    };

    ParticleSystem() = default;
    explicit ParticleSystem(Settings settings) : settings_(settings) {}
    ParticleSystem(const ParticleSystem& other);

    Settings& Main() { return settings_; }
    const Settings& Main() const { return settings_; }
    /// Sets the start colour of particles emitted from now on (and of the pending burst).
    void SetStartColor(Rgba color) { settings_.startColor = color; }
    /// Emits the burst.
    void Play();
    /// Emits count particles now.
    void Emit(int count);
    /// Removes every particle.
    void Clear() { particles_.clear(); }
    /// True while particles are alive.
    bool IsAlive() const { return !particles_.empty(); }

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age;
        float lifetime;
        float size;
        Rgba color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    /// Moves the particles by dt seconds of scaled time; called by the renderer every frame.
    void Advance(float dt);

    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDetached() override;

private:
    Settings settings_;
    std::vector<Particle> particles_;
    bool pendingBurst_ = false;
};

}  // namespace platform
