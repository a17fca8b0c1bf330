/*
 * Keeps a numeral sprite on each ball in step with its level, skin and the on/off setting. Show
 * does the work for one ball and can be repeated freely; SetShown and ShowOnEveryBall apply it
 * across the active scene.
 */
#include "game/balls/BallLevelMark.h"

#include "game/art/LevelMarkArt.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

namespace vellix {

using platform::SceneObject;
using platform::SpriteRenderer;

namespace {

/// The mark's scale that makes it as wide as the ball's own sprite.
float ScaleToBall(const SpriteRenderer& ballRenderer, const platform::Sprite& mark) {
    const platform::SpriteRef& ballSprite = ballRenderer.GetSprite();
    const float markWidth = mark.WorldSize().x;
    if (!ballSprite || markWidth <= 0.0f) return 1.0f;
    // Only the ratio of the two sprites counts, since the mark inherits the scale of the graphics
    // it hangs under: a ball sprite 5 units wide and a mark of 1 give 5, at double size too.
    return ballSprite->WorldSize().x / markWidth;
}

SpriteRenderer* MakeMark(Ball& ball, SceneObject& graphics) {
    platform::Scene& scene = graphics.OwnerScene();
    SceneObject* object = scene.CreateObject("LevelMark", &graphics);
    object->SetLocalPosition(platform::Vec3::Zero());
    auto* renderer = object->AddComponent<SpriteRenderer>();
    // Above its own ball; the ball's renderer keeps its colour, the mark none.
    renderer->SetSortingOrder(ball.spriteRenderer->SortingOrder() + 1);
    // Balls roll: the numeral stays upright to be read.
    renderer->SetUpright(true);
    ball.markRenderer = renderer;
    return renderer;
}

}  // namespace

void BallLevelMark::SetShown(bool shown) {
    if (shown == Here().shown) return;
    // Stored before the walk, because Show reads it.
    Here().shown = shown;
    ShowOnEveryBall();
}

void BallLevelMark::Show(Ball& ball) {
    SceneObject* graphics = ball.graphicTransform.Get();
    if (!graphics || !ball.spriteRenderer) return;
    SpriteRenderer* mark = ball.markRenderer.Get();
    if (!Here().shown) {
        // Hidden, not destroyed: its level may go stale until the next showing refreshes it.
        if (mark) mark->Owner().SetActive(false);
        return;
    }
    if (!mark) mark = MakeMark(ball, *graphics);
    const platform::SpriteRef sprite = LevelMarkArt::Sprite(ball.level);
    if (mark->GetSprite() != sprite) mark->SetSprite(sprite);
    // Worked out even when the numeral is unchanged, as the skin may have a new width.
    const float scale = ScaleToBall(*ball.spriteRenderer, *sprite);
    mark->Owner().SetLocalScale({scale, scale, scale});
    mark->Owner().SetActive(true);
}

void BallLevelMark::ShowOnEveryBall() {
    // Without an engine the setting is still kept, and balls built later pick it up through
    // SetLevel.
    if (!platform::Engine::Exists()) return;
    for (BallProperty* property : platform::Engine::Current().ActiveScene().FindAll<BallProperty>()) {
        if (property->ball) Show(*property->ball);
    }
}

}  // namespace vellix
