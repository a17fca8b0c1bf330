#pragma once

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class ParticleSystem;
}

namespace vellix {

/// A particle burst where a ball touches the bar or a power-up: it takes the colour it is given
/// and removes itself after 3 seconds of scaled time. Lives on the "HitParticle" template.
class HitParticle : public platform::Behaviour {
public:
    /// The particle system on the same object, taken at creation.
    platform::Ref<platform::ParticleSystem> particle;

    void OnCreate() override;
    void OnStart() override;

    /// Sets the start colour of the burst to the constant colour col.
    void CloneColor(platform::Rgba col);
};

}  // namespace vellix
