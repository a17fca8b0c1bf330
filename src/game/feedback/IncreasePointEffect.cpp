#include "game/feedback/IncreasePointEffect.h"

#include "game/feedback/FloatingUiText.h"
#include "game/feedback/RiseAndFade.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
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
    SceneObject* clone = OwnerScene().Clone(base->Owner());
    // Where the template is, within the same parent.
    clone->SetParent(base->Owner().Parent(), false);
    clone->SetLocalScale(base->Owner().LocalScale());
    clone->SetLocalPosition(base->Owner().LocalPosition());
    Text* text = clone->GetComponent<Text>();
    text->SetEnabled(true);
    text->SetText(PointsText(value, doubleSize));
    text->SetColor(col);
    StartRoutine(EffectRoutine(text));
}

platform::StepRoutine IncreasePointEffect::EffectRoutine(Text* txt) { return RiseAndFade::Run(FloatingUiText(txt), kRise); }

std::vector<Text*> IncreasePointEffect::LiveTexts() const {
    std::vector<Text*> live;
    const Text* base = baseText.Get();
    const SceneObject* parent = base ? base->Owner().Parent() : nullptr;
    if (!parent) return live;
    for (SceneObject* child : parent->Children()) {
        Text* text = child->GetComponent<Text>();
        if (text && text != base && child->Name() == base->Owner().Name() && !child->DestroyQueued()) live.push_back(text);
    }
    return live;
}

std::string IncreasePointEffect::PointsText(int value, bool doubleSize) {
    std::string text = "+";
    text += std::to_string(doubleSize ? platform::WrappingAdd(value, value) : value);
    return text;
}

}  // namespace vellix
