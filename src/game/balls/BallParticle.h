#pragma once

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class TrailRenderer;
}

namespace vellix {

class BallProperty;

/// Colours a ball's trail by its level every frame, keeping the fade (start and end alphas)
/// authored in the trail template. Lives on the "BallParticle" template.
class BallParticle : public platform::Behaviour {
private:
    platform::Ref<platform::TrailRenderer> particle;

public:
    /// The trail's start colour as authored.
    platform::Rgba startingColorGradient;

private:
    platform::Rgba endingColorGradient;
    float startAlpha = 1.0f;
    float endAlpha = 1.0f;

public:
    /// The level colour applied in the last frame; the bar's hit particle takes it.
    platform::Rgba currentColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// The ball level applied in the last frame.
    int level = 1;

private:
    platform::Ref<BallProperty> property;

public:
    /// Finds the trail and the ball's behaviour and reads the authored colours.
    void OnStart() override;
    /// Applies the level colour with the authored alphas.
    void OnUpdate() override;
};

}  // namespace vellix
