#pragma once

#include <string>

#include "platform/core/Rgba.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"

namespace platform {

/// A UI label in its RectTransform, DejaVu Sans; rendered strings are cached.
class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Height in canvas units.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    Rgba Color() const { return color_; }
    void SetColor(Rgba color) { color_ = color; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    /// Whether the label takes the pointer like an image does (default off: labels over a button
    /// never shield it).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool takesPointer) { raycastTarget_ = takesPointer; }

    void OnAttached() override;
    void OnDetached() override;

private:
    std::string text_;
    int fontSize_ = 32;
    Rgba color_ = Rgba::White();
    TextAlignment alignment_ = TextAlignment::Center;
    bool bold_ = false;
    bool raycastTarget_ = false;
};

}  // namespace platform
