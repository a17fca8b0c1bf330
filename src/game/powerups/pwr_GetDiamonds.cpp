/*
 * Awards one special point through the events collection, ignoring the ball; while no collection
 * instance exists, the hit awards nothing.
 */
#include "game/powerups/pwr_GetDiamonds.h"

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/gameflow/GameEventsCollection.h"

namespace vellix {

void pwr_GetDiamonds::Effect(BallProperty& /*ball*/) {
    if (GameEventsCollection* events = GameEventsCollection::instance.Get()) events->GetSpecialPoints(1);
}

void pwr_GetDiamonds::Activate() { GrowIn(); }

void pwr_GetDiamonds::Deactivate() { ShrinkAway(); }

}  // namespace vellix
