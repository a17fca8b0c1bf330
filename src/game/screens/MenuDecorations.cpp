#include "game/screens/MenuDecorations.h"

#include <cmath>
#include <numbers>
#include <string>

#include "game/art/GameSprites.h"
#include "game/feedback/ConstantColorChange.h"
#include "game/feedback/ConstantMoveLateral.h"
#include "game/feedback/FanAnimation.h"
#include "game/services/LikeUsButton.h"
#include "game/layout/FieldLayout.h"
#include "game/kit/UiKit.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix {

using namespace uikit;
using platform::Scene;
using platform::SceneObject;

namespace {

constexpr int kFanBlades = 8;
constexpr float kFanRadius = 52.0f;

/// Each letter of the title walks the ball colours, one colour ahead of the letter before it,
/// so that the colours ripple along the word.
void CycleTitleColours(SceneObject* frame) {
    const auto& colours = FieldLayout::kLevelColours;
    std::size_t letter = 0;
    for (SceneObject* child : frame->Children()) {
        if (child->Name().rfind("Title", 0) != 0 || child->Name().size() != 6) continue;
        auto* cycle = child->AddComponent<ConstantColorChange>();
        cycle->thickColorChange = 0.45f;
        for (std::size_t i = 0; i < colours.size(); ++i)
            cycle->colors.push_back(colours[(letter + 1 + i) % colours.size()]);
        ++letter;
    }
}

/// The play mark inside the play button nudges sideways: this way to play.
void NudgePlayIcon(SceneObject* frame) {
    SceneObject* play = frame->FindChild("PlayButton");
    SceneObject* icon = play ? play->FindChild("Icon") : nullptr;
    if (icon) icon->AddComponent<ConstantMoveLateral>()->animationCycleSpeed = 0.6f;
}

/// A ring of soft lights around the button, turned by the fan animation.
SceneObject* AddFan(Scene& scene, SceneObject* button) {
    SceneObject* fan = AddElement(scene, button, "Fan", {}, {2.0f * kFanRadius, 2.0f * kFanRadius});
    for (int blade = 0; blade < kFanBlades; ++blade) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(blade) / kFanBlades;
        const float alpha = 0.35f + 0.65f * static_cast<float>(blade) / kFanBlades;  // a comet's tail
        AddImage(scene, fan, "Blade", platform::SpriteFactory::SoftDot(), kSky.WithAlpha(alpha),
                 {kFanRadius * std::cos(angle), kFanRadius * std::sin(angle)}, {18.0f, 18.0f});
    }
    return fan;
}

/// An arrow beside the button pointing at it, bobbing as it steps.
SceneObject* AddArrowLight(Scene& scene, SceneObject* button) {
    auto* arrow = AddImage(scene, button, "ArrowLight", GameSprites::Icon(IconKind::Play), kYellow, {-78.0f, 0.0f},
                           {24.0f, 24.0f});
    return &arrow->Owner();
}

/// The button's own label, or a description added beside it when it has none.
SceneObject* DescriptionOf(Scene& scene, SceneObject* button) {
    if (SceneObject* label = button->FindChild("Label"); label && label->GetComponent<platform::Text>()) return label;
    return &AddText(scene, button, "Description", "LIKE US", {22, kInk, true}, {-150.0f, 0.0f}, {110.0f, 34.0f})
                ->Owner();
}

void DecorateLikeButton(Scene& scene, SceneObject* button) {
    auto* fan = button->AddComponent<FanAnimation>();
    fan->fan = AddFan(scene, button);
    fan->arrowLight = AddArrowLight(scene, button);
    fan->fanSpeed = 90.0f;
    fan->arrowStepTime = 0.18f;
    fan->ArrowAnimationPositionsY = {-4.0f, 0.0f, 4.0f, 0.0f};
    auto* like = button->AddComponent<LikeUsButton>();
    like->descriptionText = DescriptionOf(scene, button);
    like->animationVelocity = 0.12f;
}

}  // namespace

void MenuDecorations::Attach(Scene& scene, const ScreenParts& menu) {
    CycleTitleColours(menu.frame);
    NudgePlayIcon(menu.frame);
    if (SceneObject* like = menu.frame->FindChild("LikeButton")) DecorateLikeButton(scene, like);
}

}  // namespace vellix
