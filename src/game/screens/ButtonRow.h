#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace vellix {

/// Keeps a row of buttons centred on the screen: every frame the buttons that are shown sit
/// `spacing` apart around x = 0 at their own height, in the order given, so a button that hides
/// (or is left out where it has no use) leaves no gap.
class ButtonRow : public platform::Behaviour {
public:
    /// The row's buttons, left to right.
    std::vector<platform::Ref<platform::SceneObject>> buttons;
    /// Distance between the centres of neighbours, reference pixels.
    float spacing = 126.0f;

    void OnUpdate() override { LayOut(); }
    /// Places the shown buttons now.
    void LayOut();
};

}  // namespace vellix
