#pragma once

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class SpriteRenderer;
}

namespace vellix {

/// A world picture that rises 0.2 world units at full colour, then 0.2 more while fading out,
/// 0.4 s each, and then removes its object. It starts by itself before its first frame: cloning
/// a template that carries it is enough. The picture keeps the colour of its template.
class PlusEffectSprite : public platform::Behaviour {
public:
    /// Rise of one phase, world units.
    static constexpr float kRise = 0.2f;

    /// The sprite renderer on the same object, taken before the first frame.
    platform::Ref<platform::SpriteRenderer> sprite;

    /// Takes the sprite and starts the rise. An object without a sprite has nothing to show:
    /// that is logged and the object removed.
    void OnStart() override;
    /// The rise-and-fade of the picture.
    platform::StepRoutine EffectRoutine(platform::SpriteRenderer* spr);
};

}  // namespace vellix
