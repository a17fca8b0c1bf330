#pragma once

#include "platform/scene/Component.h"

namespace platform {

/// The element alpha of a UI element: multiplies the drawing of the element's Text and Image
/// (and of its descendants' elements).
class CanvasRenderer : public Component {
public:
    CanvasRenderer() = default;
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }

private:
    float alpha_ = 1.0f;
};

}  // namespace platform
