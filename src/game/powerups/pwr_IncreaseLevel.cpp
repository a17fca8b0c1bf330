/*
 * Raises a ball one colour level and writes the matching hit message. The message reads the ball's
 * level at the moment of the call, so it has to be made before Effect runs if it is to name the
 * old level.
 */
#include "game/powerups/pwr_IncreaseLevel.h"

#include <string>

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallColors.h"
#include "game/feedback/PlusEffectText.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void pwr_IncreaseLevel::Effect(BallProperty& ball) { ball.ball->IncreaseLevel(); }

void pwr_IncreaseLevel::Activate() { GrowIn(); }

void pwr_IncreaseLevel::Deactivate() { ShrinkAway(); }

void pwr_IncreaseLevel::SpawnHitMessage(BallProperty& ball) {
    platform::SceneObject* message = CloneHitMessage();
    if (!message) return;
    const int level = ball.ball->level;
    const BallColors* colours = BallColors::instance.Get();
    // A ball of level 3 gets "+3" in the colour of level 4. The wrapping addition keeps the
    // highest int from overflowing; without BallColors the text is white.
    const platform::Rgba colour =
        colours ? colours->getColorFromLevel(platform::WrappingAdd(level, 1)) : platform::Rgba::White();
    PlusEffectText* effect = message->GetComponent<PlusEffectText>();
    if (!effect) {
        platform::Log::Warning("The hit message of pwr_IncreaseLevel has no PlusEffectText");
        // The clone is already in the scene, so it is destroyed here instead of being left behind
        // without a text.
        message->OwnerScene().Destroy(message);
        return;
    }
    std::string text = "+";
    text += std::to_string(level);
    effect->SetTextAndStartEffect(text, colour);
}

}  // namespace vellix
