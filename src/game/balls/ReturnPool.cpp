#include "game/balls/ReturnPool.h"
#include "game/stats/RunStatistics.h"

#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/feedback/IncreasePointEffect.h"
#include "game/feedback/SoundsManager.h"
#include "game/gameflow/GameEventsCollection.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void ReturnPool::OnCreate() { instance = this; }

void ReturnPool::OnTriggerBegin(platform::Collider2D& other) {
    // Colliders that belong to no ball are ignored.
    BallProperty* property = other.Owner().GetComponentInParent<BallProperty>();
    if (!property || !property->ball) return;
    // Held for the whole handler: the events below may touch the ball's lists.
    const std::shared_ptr<Ball> ball = property->ball;
    ++RunStatistics::Current().returns;
    property->ReturnBall();
    const int points = ball->doubleSize ? platform::WrappingAdd(ball->level, ball->level) : ball->level;
    if (GameEventsCollection* events = GameEventsCollection::instance.Get()) events->IncreasePoint(points);
    // The effect doubles the level itself for a double-size ball.
    if (IncreasePointEffect* effect = IncreasePointEffect::instance.Get()) {
        const platform::Rgba colour = ball->spriteRenderer ? ball->spriteRenderer->Color() : platform::Rgba::White();
        effect->ActivateEffect(ball->level, colour, ball->doubleSize);
    }
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayBallReturn();
}

}  // namespace vellix
