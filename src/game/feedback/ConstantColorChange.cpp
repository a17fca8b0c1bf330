#include "game/feedback/ConstantColorChange.h"

#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix {

using platform::Rgba;

void ConstantColorChange::OnEnable() { StartRoutine(ColourRoutine()); }

platform::StepRoutine ConstantColorChange::ColourRoutine() {
    // An empty list has no colour to go to: the routine ends rather than index nothing.
    if (colors.empty()) co_return;
    std::size_t index = 0;
    for (;;) {
        // The list may have been changed meanwhile.
        if (colors.empty()) co_return;
        if (index >= colors.size()) index = 0;
        const float segmentTime = thickColorChange;
        const Rgba start = CurrentColour();
        const Rgba target = colors[index];
        // A change of no length (or not a number) jumps to its colour instead of dividing by 0.
        if (!(segmentTime > 0.0f)) {
            co_await platform::EndOfFrame{};
            ShowColour(target);
        }
        for (float progress = 0.0f; segmentTime > 0.0f && progress <= 1.0f;) {
            progress += platform::Time::DeltaTime() / segmentTime;
            co_await platform::EndOfFrame{};
            // Exactly the colour at the end, whatever the rounding of the steps.
            ShowColour(progress >= 1.0f ? target : platform::Lerp(start, target, platform::Clamp01(progress)));
        }
        ++index;
    }
}

Rgba ConstantColorChange::CurrentColour() const {
    if (const auto* sprite = Owner().GetComponent<platform::SpriteRenderer>()) return sprite->Color();
    if (const auto* image = Owner().GetComponent<platform::Image>()) return image->Color();
    if (const auto* text = Owner().GetComponent<platform::Text>()) return text->Color();
    return Rgba::White();
}

void ConstantColorChange::ShowColour(Rgba colour) {
    if (auto* sprite = Owner().GetComponent<platform::SpriteRenderer>()) return sprite->SetColor(colour);
    if (auto* image = Owner().GetComponent<platform::Image>()) return image->SetColor(colour);
    if (auto* text = Owner().GetComponent<platform::Text>()) text->SetColor(colour);
}

}  // namespace vellix
