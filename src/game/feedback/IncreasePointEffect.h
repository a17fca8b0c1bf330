#pragma once

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The rising "+points" text of the in-play screen. Completed by the feedback subsystem; until
/// then its calls do nothing.
class IncreasePointEffect : public platform::Behaviour {
public:
    /// The single instance; null while no effect is in the scene.
    static inline platform::Ref<IncreasePointEffect> instance;

    void OnCreate() override { instance = this; }

    /// Shows "+value" (twice value for a double-size ball) in the ball's colour.
    virtual void ActivateEffect(int /*value*/, platform::Rgba /*col*/, bool /*doubleSize*/) {}
};

}  // namespace vellix
