#pragma once

namespace platform {

class FramePainter;
class Scene;

/// Something drawn over the world's cameras in screen pixels (the UI's canvases), at frame step 7
/// after the cameras, clipped to the screen rectangle. The render module draws its passes in the
/// order they were added and knows nothing else of them.
class ScreenPass {
public:
    virtual ~ScreenPass() = default;
    /// Draws the running scene's part of the frame with painter.
    virtual void Draw(const Scene& scene, FramePainter& painter) = 0;
};

}  // namespace platform
