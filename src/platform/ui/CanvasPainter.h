#pragma once

#include "platform/render/FramePainter.h"
#include "platform/ui/UiTraversal.h"

namespace platform {

class Canvas;
class Image;
class Text;

/// Draws a canvas over the world: every active element in hierarchy order, its Image before its
/// Text, each multiplied by the element alpha of the element and its ancestors.
class CanvasPainter {
public:
    explicit CanvasPainter(FramePainter& painter) : painter_(painter) {}

    void Draw(const Canvas& canvas);

private:
    void DrawImage(const Image& image, const UiTraversal::Element& element);
    void DrawText(const Text& text, const UiTraversal::Element& element);
    /// Canvas units → screen pixels (origin top-left).
    UiAffine ToScreen() const;

    FramePainter& painter_;
    float scale_ = 1.0f;
};

}  // namespace platform
