#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

/// A sprite renderer or a world text as the rise-and-fade sees it: placed by its object's world
/// position in world units, coloured by its own colour.
template <typename Visual>
class FloatingWorldVisual {
public:
    explicit FloatingWorldVisual(Visual* visual) : visual_(visual) {}

    /// The visual still exists.
    bool Alive() const { return static_cast<bool>(visual_); }
    /// World position of the visual's object, world units.
    platform::Vec3 Position() const { return visual_ ? visual_->Owner().Position() : platform::Vec3{}; }
    void SetPosition(const platform::Vec3& position) {
        if (visual_) visual_->Owner().SetPosition(position);
    }
    platform::Rgba Color() const { return visual_ ? visual_->Color() : platform::Rgba::Clear(); }
    void SetColor(platform::Rgba colour) {
        if (visual_) visual_->SetColor(colour);
    }
    /// Removes the visual's object at the end of the frame (nothing when it is gone already).
    void DestroyObject() {
        if (Visual* visual = visual_.Get()) visual->OwnerScene().Destroy(&visual->Owner());
    }

private:
    platform::Ref<Visual> visual_;
};

}  // namespace vellix
