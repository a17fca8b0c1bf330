#pragma once

#include <string>

#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"

namespace platform {

enum class TextAlignment { Left, Center, Right };

/// Text drawn in the world at its object's position (world units), DejaVu Sans.
class TextMesh : public Component {
public:
    TextMesh() = default;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Rgba Color() const { return color_; }
    void SetColor(Rgba color) { color_ = color; }
    /// Height of a line in world units at scale 1.
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void OnAttached() override;
    void OnDetached() override;

private:
    std::string text_;
    Rgba color_ = Rgba::White();
    float characterSize_ = 0.4f;
    TextAlignment alignment_ = TextAlignment::Center;
    bool bold_ = true;
    int sortingOrder_ = 10;
};

}  // namespace platform
