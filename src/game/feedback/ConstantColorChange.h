#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

/// Cycles the colour of its object's picture (a sprite, a UI image or a label) through a list of
/// colours, forever, on scaled time. Each change starts from the colour shown, so the first one
/// fades from the picture's own colour to colors[0].
class ConstantColorChange : public platform::Behaviour {
public:
    /// Seconds of scaled time for one change from the current colour to the next, read anew for
    /// every change; 0 or less jumps to the next colour each frame.
    float thickColorChange = 0.2f;
    /// The colours, in the order they are visited. Empty: the colour is left alone.
    std::vector<platform::Rgba> colors;

    /// Starts (or restarts, after a hide) the colour routine.
    void OnEnable() override;

private:
    platform::StepRoutine ColourRoutine();
    platform::Rgba CurrentColour() const;
    void ShowColour(platform::Rgba colour);
};

}  // namespace vellix
