#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

/// A horizontal slider over its RectTransform: a value from 0 (left end) to 1 (right end). Put
/// it on an object with a Button, so that a press on it is taken; while that press is held, the
/// UI module moves the value to the pointer's x, at every frame and at the release. A handle child
/// sits at the value and a fill child stretches from the left edge to it. With an end inset the
/// ends lie that far inside the rectangle: a rectangle widened by the knob's radius on each side
/// takes presses on the whole knob, whatever the value.
class Slider : public Component {
public:
    Slider() = default;

    /// The value, 0..1.
    float Value() const { return value_; }
    /// Sets the value (clamped to 0..1) and moves the handle and fill; no handler runs.
    void SetValue(float value);
    /// The pointer dragged the value to fraction of the width (clamped): handlers run when it changed.
    void DragTo(float fraction);
    /// The value under x, for a rectangle starting at left that is width wide (canvas units).
    float FractionAt(float x, float left, float width) const;
    /// Canvas units between each end of the rectangle and the end of the value's travel (0: the
    /// value runs edge to edge).
    void SetEndInset(float inset) {
        endInset_ = inset;
        ShowValue();
    }
    float EndInset() const { return endInset_; }
    /// Adds a handler run with the new value whenever a drag changes it.
    void AddChangeHandler(std::function<void(float)> handler) { handlers_.push_back(std::move(handler)); }

    /// The knob, anchored at the value along the width.
    void SetHandle(SceneObject* handle) {
        handle_ = handle;
        ShowValue();
    }
    /// The filled part of the track, stretched from the left edge to the value.
    void SetFill(SceneObject* fill) {
        fill_ = fill;
        ShowValue();
    }

private:
    void ShowValue();

    float value_ = 0.0f;
    float endInset_ = 0.0f;
    Ref<SceneObject> handle_;
    Ref<SceneObject> fill_;
    std::vector<std::function<void(float)>> handlers_;
};

}  // namespace platform
