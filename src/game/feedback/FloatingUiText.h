#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix {

/// A UI label as the rise-and-fade sees it: placed by its anchored position in canvas units (the
/// third component is always 0), coloured by its text colour.
class FloatingUiText {
public:
    explicit FloatingUiText(platform::Text* text);

    /// The label and its rectangle both still exist.
    bool Alive() const;
    /// Anchored position in canvas units, z = 0.
    platform::Vec3 Position() const;
    void SetPosition(const platform::Vec3& position);
    platform::Rgba Color() const;
    void SetColor(platform::Rgba colour);
    /// Removes the label's object at the end of the frame (nothing when it is gone already).
    void DestroyObject();

private:
    platform::Ref<platform::Text> text_;
    platform::Ref<platform::RectTransform> rect_;
};

}  // namespace vellix
