/*
 * Recentres the visible buttons of a row by rewriting their x positions and keeping their y.
 */
#include "game/screens/ButtonRow.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

void ButtonRow::LayOut() {
    std::vector<platform::RectTransform*> shown;
    for (const platform::Ref<platform::SceneObject>& button : buttons) {
        platform::SceneObject* object = button.Get();
        if (!object || !object->ActiveSelf()) continue;
        if (auto* rect = object->GetComponent<platform::RectTransform>()) shown.push_back(rect);
    }
    // Three buttons 126 apart start at -126 and end at 126; two sit at -63 and 63. The count
    // becomes a float before the subtraction, so an empty row cannot wrap around.
    const float first = -spacing * (static_cast<float>(shown.size()) - 1.0f) * 0.5f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const platform::Vec2 at = shown[i]->AnchoredPosition();
        shown[i]->SetAnchoredPosition({first + spacing * static_cast<float>(i), at.y});
    }
}

}  // namespace vellix
