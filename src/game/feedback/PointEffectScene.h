#pragma once

#include "platform/core/Vec2.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace vellix {

class IncreasePointEffect;

/// The "+points" text of the in-play screen: scene data of the floating score feedback.
struct PointEffectScene {
    /// Where the points texts start: under the score and the diamonds, anchored at the top of
    /// the screen's frame, canvas units.
    static constexpr platform::Vec2 kTextPosition{0.0f, -205.0f};
    static constexpr int kFontSize = 44;

    /// Adds the template label "PointText" and the effect "PointEffect" to the in-play screen's
    /// frame. Call while the screen is still hidden, so that the effect is created with its label.
    static IncreasePointEffect* Build(platform::Scene& scene, platform::SceneObject* inPlayFrame);
};

}  // namespace vellix
