/*
 * Recolours a ball's trail by polling the ball's level, so a level change needs no call here.
 * OnStart saves the authored alphas that OnUpdate puts back into each new colour.
 */
#include "game/balls/BallParticle.h"

#include "game/balls/Ball.h"
#include "game/balls/BallColors.h"
#include "game/balls/BallProperty.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void BallParticle::OnStart() {
    particle = Owner().GetComponentInChildren<platform::TrailRenderer>();
    property = Owner().GetComponentInParent<BallProperty>();
    if (!particle) return;
    startingColorGradient = particle->StartColor();
    endingColorGradient = particle->EndColor();
    startAlpha = startingColorGradient.a;
    endAlpha = endingColorGradient.a;
}

void BallParticle::OnUpdate() {
    if (!property || !property->ball) return;
    level = property->ball->level;
    if (BallColors* colors = BallColors::instance.Get()) currentColor = colors->getColorFromLevel(level);
    // Checked only after currentColor is updated, so its outside readers get the level colour even
    // when there is no trail.
    if (!particle) return;
    particle->SetStartColor(currentColor.WithAlpha(startAlpha));
    particle->SetEndColor(currentColor.WithAlpha(endAlpha));
}

}  // namespace vellix
