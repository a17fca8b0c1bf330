#pragma once

#include <string>

#include "platform/core/Rgba.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class TextMesh;
}

namespace vellix {

/// A world text that rises 0.2 world units at full colour, then 0.2 more while fading out, 0.4 s
/// each, and then removes its object. Carried by hit-message templates; started by whoever
/// clones one, with the text and colour to show.
class PlusEffectText : public platform::Behaviour {
public:
    /// Rise of one phase, world units.
    static constexpr float kRise = 0.2f;

    /// The world text on the same object, taken when the effect starts.
    platform::Ref<platform::TextMesh> text;

    /// Shows str in col and starts the rise. An object without a world text has nothing to
    /// show: that is logged and the object removed.
    void SetTextAndStartEffect(const std::string& str, platform::Rgba col);
    /// The rise-and-fade of the world text.
    platform::StepRoutine EffectRoutine(platform::TextMesh* textMesh);
};

}  // namespace vellix
