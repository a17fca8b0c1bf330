#pragma once

#include <string>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class Text;
}

namespace vellix {

/// The rising "+points" text of the in-play screen: a ball that scores clones the template
/// label, which rises 20 canvas units at full colour, then 20 more while fading out, 0.4 s each,
/// and goes. Texts must not print over each other: points scored while the newest text is still
/// in its first rise are added to it ("+1" becomes "+3"), and each new text starts beside the
/// last one, the two places taken in turn, so the one fading above never hides it. The routines
/// run on this behaviour, so hiding the screen that carries it ends them, and their texts go
/// with them.
class IncreasePointEffect : public platform::Behaviour {
public:
    /// The single instance; null while no effect is in the scene.
    static inline platform::Ref<IncreasePointEffect> instance;

    /// Rise of one phase, canvas units.
    static constexpr float kRise = 20.0f;
    /// How far left and right of the template the texts start, in turn, canvas units.
    static constexpr float kLaneOffset = 55.0f;

    /// The template label on the in-play screen; it never shows itself, only its clones do.
    platform::Ref<platform::Text> baseText;

    void OnCreate() override;
    /// Hides the template label.
    void OnStart() override;

    /// Shows "+value" (twice value for a double-size ball) in the ball's colour, alpha included.
    virtual void ActivateEffect(int value, platform::Rgba col, bool doubleSize);
    /// The rise-and-fade of one cloned label.
    platform::StepRoutine EffectRoutine(platform::Text* txt);

    /// The clones rising now, oldest first (state dumps and tests).
    std::vector<platform::Text*> LiveTexts() const;
    /// "+" and the points of a return: value, or twice value for a double-size ball.
    static std::string PointsText(int value, bool doubleSize);

private:
    /// Adds points to the newest text when it is still in its first rise; false when there is
    /// none to add to.
    bool AddToNewest(int points);

    bool warned_ = false;
    platform::Ref<platform::Text> newest_;
    int newestPoints_ = 0;
    double newestShownAt_ = 0.0;  ///< scaled seconds
    bool leftLane_ = false;
};

}  // namespace vellix
