/*
 * Runs one CanvasPainter over the canvases in draw order, so a later canvas paints over an earlier
 * one.
 */
#include "platform/ui/CanvasPass.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPainter.h"
#include "platform/ui/UiTraversal.h"

namespace platform {

void CanvasPass::Draw(const Scene& scene, FramePainter& painter) {
    CanvasPainter canvases(painter);
    for (const Canvas* canvas : UiTraversal::CanvasesInDrawOrder(scene)) canvases.Draw(*canvas);
}

}  // namespace platform
