#pragma once

#include "platform/render/ScreenPass.h"

namespace platform {

/// Draws the scene's enabled canvases on active objects over the world, by sorting order, then
/// hierarchy order. Add it to the render module to show UI.
class CanvasPass : public ScreenPass {
public:
    void Draw(const Scene& scene, FramePainter& painter) override;
};

}  // namespace platform
