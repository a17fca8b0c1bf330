#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Slider::SetValue(float value) {
    // A NaN from a broken pointer position reads as the left edge rather than poisoning the value.
    value_ = std::isfinite(value) ? Clamp(value, 0.0f, 1.0f) : 0.0f;
    ShowValue();
}

void Slider::DragTo(float fraction) {
    const float before = value_;
    SetValue(fraction);
    // Compared after clamping: a drag from 1 to 1.3 leaves 1 and runs no handler.
    if (value_ == before) return;
    // A copy, since a handler may add another and so reallocate the list.
    const std::vector<std::function<void(float)>> handlers = handlers_;
    for (const auto& handler : handlers) {
        if (handler) handler(value_);
    }
}

float Slider::FractionAt(float x, float left, float width) const {
    const float travel = width - 2.0f * endInset_;
    if (!(travel > 0.0f)) return x < left + width * 0.5f ? 0.0f : 1.0f;
    return (x - left - endInset_) / travel;
}

void Slider::ShowValue() {
    if (SceneObject* handle = handle_.Get()) {
        if (auto* rect = handle->GetComponent<RectTransform>()) {
            // Anchored at the value along the whole width, then moved in so that it travels
            // between the inset ends.
            rect->SetAnchor({value_, 0.5f});
            rect->SetAnchoredPosition({endInset_ * (1.0f - 2.0f * value_), rect->AnchoredPosition().y});
        }
    }
    if (SceneObject* fill = fill_.Get()) {
        if (auto* rect = fill->GetComponent<RectTransform>()) {
            rect->SetAnchors({0.0f, 0.0f}, {value_, 1.0f});
            rect->SetPivot({0.0f, 0.5f});
            rect->SetAnchoredPosition({});
            rect->SetSizeDelta({});
        }
    }
}

}  // namespace platform
