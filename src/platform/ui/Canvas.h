#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace platform {

/// The root of a screen-space UI: its descendants with a RectTransform are laid out on a
/// reference resolution (540×960 by default) scaled uniformly to fit the screen, and drawn over
/// the world in sorting order, then in hierarchy order. Buttons under canvases take the pointer
/// before the world does.
class Canvas : public Component {
public:
    Canvas() = default;

    Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 resolution) { referenceResolution_ = resolution; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// Screen pixels per reference unit for the current screen size.
    float ScaleFactor() const;

    void OnAttached() override;
    void OnDetached() override;

private:
    Vec2 referenceResolution_{540.0f, 960.0f};
    int sortingOrder_ = 0;
};

}  // namespace platform
