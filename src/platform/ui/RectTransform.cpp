/*
 * Gives the axis-aligned bounds of the element's frame, in canvas units or, with the scale above
 * it applied, in pixels.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/UiFrame.h"

namespace platform {

UiRect RectTransform::CanvasRect() const {
    const UiFrame frame = UiFrame::Of(Owner());
    return UiFrame::Bounds(frame.rect, frame.toCanvas);
}

UiRect RectTransform::ScreenRect() const {
    const UiFrame frame = UiFrame::Of(Owner());
    return UiFrame::Bounds(frame.rect, UiAffine::Uniform(UiFrame::ScaleAbove(Owner())).After(frame.toCanvas));
}

}  // namespace platform
