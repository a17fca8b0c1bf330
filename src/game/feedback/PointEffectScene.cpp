/*
 * Builds the template label for the floating points texts and the effect that refers to it, as two
 * sibling objects under the in-play frame.
 */
#include "game/feedback/PointEffectScene.h"

#include "game/feedback/IncreasePointEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix {

IncreasePointEffect* PointEffectScene::Build(platform::Scene& scene, platform::SceneObject* inPlayFrame) {
    platform::SceneObject* label = scene.CreateObject("PointText", inPlayFrame);
    auto* rect = label->AddComponent<platform::RectTransform>();
    // Anchor (0.5, 1.0) is the middle of the frame's top edge, so the y of -205 in kTextPosition
    // counts down from there.
    rect->SetAnchor({0.5f, 1.0f});
    rect->SetAnchoredPosition(kTextPosition);
    rect->SetSizeDelta({220.0f, 64.0f});
    auto* text = label->AddComponent<platform::Text>("+0");
    text->SetFontSize(kFontSize);
    text->SetBold(true);
    auto* effect = scene.CreateObject("PointEffect", inPlayFrame)->AddComponent<IncreasePointEffect>();
    // Assigned only once AddComponent has returned, hence the rule that the frame is still hidden
    // here.
    effect->baseText = text;
    return effect;
}

}  // namespace vellix
