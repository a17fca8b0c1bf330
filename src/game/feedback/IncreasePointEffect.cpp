/*
 * Turns scored points into floating labels. ActivateEffect first offers the points to the newest
 * label through AddToNewest, and clones the template only when that declines. The new clone is
 * recorded in newest_, newestPoints_ and newestShownAt_, which the next call reads, and is then
 * animated by RiseAndFade. LiveTexts relies on none of this state: it searches the template's
 * siblings.
 */
#include "game/feedback/IncreasePointEffect.h"

#include "game/feedback/FloatingUiText.h"
#include "game/feedback/RiseAndFade.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix {

using platform::SceneObject;
using platform::Text;

void IncreasePointEffect::OnCreate() { instance = this; }

void IncreasePointEffect::OnStart() {
    if (Text* text = baseText.Get()) text->SetEnabled(false);
}

void IncreasePointEffect::ActivateEffect(int value, platform::Rgba col, bool doubleSize) {
    // A hidden in-play screen shows no points (a ball may still score after the run).
    if (!Owner().ActiveInHierarchy()) return;
    const Text* base = baseText.Get();
    if (!base) {
        if (!warned_) platform::Log::Warning("IncreasePointEffect has no base text: no points texts will show");
        warned_ = true;
        return;
    }
    // Doubled here for the running total only; PointsText below doubles the raw value itself, so
    // it must not be given points.
    const int points = doubleSize ? platform::WrappingAdd(value, value) : value;
    if (AddToNewest(points)) return;
    SceneObject* clone = OwnerScene().Clone(base->Owner());
    // Where the template is, within the same parent, in the place beside the last text.
    clone->SetParent(base->Owner().Parent(), false);
    clone->SetLocalScale(base->Owner().LocalScale());
    clone->SetLocalPosition(base->Owner().LocalPosition());
    // Flipped before use: starting from false, the first text goes 55 units left, the second 55
    // right. Merged points return earlier and leave the lane alone.
    leftLane_ = !leftLane_;
    if (auto* rect = clone->GetComponent<platform::RectTransform>()) {
        const platform::Vec2 at = base->Owner().GetComponent<platform::RectTransform>()->AnchoredPosition();
        rect->SetAnchoredPosition({at.x + (leftLane_ ? -kLaneOffset : kLaneOffset), at.y});
    }
    Text* text = clone->GetComponent<Text>();
    // OnStart switched the template's label off, so the clone is switched on explicitly.
    text->SetEnabled(true);
    text->SetText(PointsText(value, doubleSize));
    newest_ = text;
    newestPoints_ = points;
    newestShownAt_ = platform::Time::ScaledTime();
    text->SetColor(col);
    StartRoutine(EffectRoutine(text));
}

bool IncreasePointEffect::AddToNewest(int points) {
    Text* newest = newest_.Get();
    if (!newest || newest->Owner().DestroyQueued()) return false;
    // Merging leaves newestShownAt_ alone, so the window runs from the label's creation and steady
    // scoring cannot extend it. A double-size 3 shows "+6"; a 1 merged in time makes it "+7",
    // still in the first ball's colour.
    if (platform::Time::ScaledTime() - newestShownAt_ >= RiseAndFade::kPhaseTime) return false;
    newestPoints_ = platform::WrappingAdd(newestPoints_, points);
    std::string text = "+";
    text += std::to_string(newestPoints_);
    newest->SetText(text);
    return true;
}

platform::StepRoutine IncreasePointEffect::EffectRoutine(Text* txt) {
    return RiseAndFade::Run(FloatingUiText(txt), kRise);
}

std::vector<Text*> IncreasePointEffect::LiveTexts() const {
    std::vector<Text*> live;
    const Text* base = baseText.Get();
    const SceneObject* parent = base ? base->Owner().Parent() : nullptr;
    if (!parent) return live;
    for (SceneObject* child : parent->Children()) {
        Text* text = child->GetComponent<Text>();
        // Clones are recognised by sharing the template's name, so renaming them would drop them
        // from this list.
        if (text && text != base && child->Name() == base->Owner().Name() && !child->DestroyQueued())
            live.push_back(text);
    }
    return live;
}

std::string IncreasePointEffect::PointsText(int value, bool doubleSize) {
    std::string text = "+";
    text += std::to_string(doubleSize ? platform::WrappingAdd(value, value) : value);
    return text;
}

}  // namespace vellix
