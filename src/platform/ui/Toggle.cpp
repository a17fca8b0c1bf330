/*
 * Every change of state or parts ends in ShowState, so the look is right whether SetOn or SetLook
 * comes first.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// Where the knob's centre sits along the track, as a fraction of its width.
constexpr float kKnobOff = 0.27f;
constexpr float kKnobOn = 0.73f;
}  // namespace

void Toggle::SetOn(bool on) {
    on_ = on;
    ShowState();
}

void Toggle::Flip() {
    SetOn(!on_);
    // The loop runs over a copy, so a handler that adds another cannot invalidate it; the new one
    // first runs at the next flip. on_ is read at each call, so once a handler calls SetOn, later
    // handlers get that value.
    const std::vector<std::function<void(bool)>> handlers = handlers_;
    for (const auto& handler : handlers) {
        if (handler) handler(on_);
    }
}

void Toggle::SetLook(Image* track, SceneObject* knob, Rgba onColour, Rgba offColour) {
    track_ = track;
    knob_ = knob;
    onColour_ = onColour;
    offColour_ = offColour;
    ShowState();
}

void Toggle::ShowState() {
    if (Image* track = track_.Get()) track->SetColor(on_ ? onColour_ : offColour_);
    if (SceneObject* knob = knob_.Get()) {
        if (auto* rect = knob->GetComponent<RectTransform>()) rect->SetAnchor({on_ ? kKnobOn : kKnobOff, 0.5f});
    }
}

}  // namespace platform
