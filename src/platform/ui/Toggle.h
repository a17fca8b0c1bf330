#pragma once

#include <functional>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace platform {

/// An on/off switch: a track whose colour tells the state and a knob at its left (off) or right
/// (on) end. Put it on an object with a Button and bind the button's click to Flip.
class Toggle : public Component {
public:
    Toggle() = default;

    bool IsOn() const { return on_; }
    /// Sets the state and its look; no handler runs.
    void SetOn(bool on);
    /// What a click does: the state flips and the handlers run with the new state.
    void Flip();
    /// Adds a handler run with the new state at every flip.
    void AddChangeHandler(std::function<void(bool)> handler) { handlers_.push_back(std::move(handler)); }

    /// The parts that show the state: the track tinted onColour or offColour, and the knob.
    void SetLook(Image* track, SceneObject* knob, Rgba onColour, Rgba offColour);

private:
    void ShowState();

    bool on_ = false;
    Ref<Image> track_;
    Ref<SceneObject> knob_;
    Rgba onColour_ = Rgba::White();
    Rgba offColour_ = Rgba::White();
    std::vector<std::function<void(bool)>> handlers_;
};

}  // namespace platform
