#pragma once

#include <concepts>

#include "platform/core/Math.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/engine/Engine.h"
#include "platform/scene/StepRoutine.h"

namespace vellix {

/// What the rise-and-fade moves and fades: a UI text, a sprite or a world text, seen through a
/// small handle that knows where its element is and how to remove its object.
template <typename Element>
concept FloatingElement = requires(Element element, const Element& constElement, platform::Vec3 position,
                                   platform::Rgba colour) {
    { constElement.Alive() } -> std::same_as<bool>;
    { constElement.Position() } -> std::same_as<platform::Vec3>;
    element.SetPosition(position);
    { constElement.Color() } -> std::same_as<platform::Rgba>;
    element.SetColor(colour);
    element.DestroyObject();
};

/// The animation shared by the floating points texts and pictures: a rise at full colour, then a
/// second rise of the same height while fading to transparent, each phase 0.4 s of scaled time,
/// and the element's object removed at the end. The object is also removed when the routine is
/// stopped before its end (its owner hidden or destroyed), so that no half-risen text is left
/// frozen on screen to come back with it.
class RiseAndFade {
public:
    /// Length of one phase, seconds of scaled time.
    static constexpr float kPhaseTime = 0.4f;

    /// The routine for one element rising by `rise` per phase (in the element's own position units).
    template <FloatingElement Element>
    static platform::StepRoutine Run(Element element, float rise) {
        const RemoveWhenDone<Element> removal{element};
        float progress = 0.0f;
        const float phaseTime = kPhaseTime;
        if (!element.Alive()) co_return;
        const platform::Rgba startColour = element.Color();
        const platform::Rgba endColour = startColour.WithAlpha(0.0f);
        platform::Vec3 startPosition = element.Position();
        platform::Vec3 endPosition = startPosition + kUp * rise;
        // Phase 1: rise.
        while (progress <= 1.0f) {
            progress += platform::Time::DeltaTime() / phaseTime;
            element.SetPosition(platform::Lerp(startPosition, endPosition, progress));
            co_await platform::EndOfFrame{};
            if (!element.Alive()) co_return;
        }
        progress = 0.0f;
        startPosition = element.Position();
        endPosition = startPosition + kUp * rise;
        // Phase 2, from the frame in which phase 1 ended: rise and fade.
        while (progress <= 1.0f) {
            progress += platform::Time::DeltaTime() / phaseTime;
            element.SetPosition(platform::Lerp(startPosition, endPosition, progress));
            element.SetColor(platform::Lerp(startColour, endColour, progress));
            co_await platform::EndOfFrame{};
            if (!element.Alive()) co_return;
        }
        // The removal below.
    }

private:
    static constexpr platform::Vec3 kUp{0.0f, 1.0f, 0.0f};

    /// Removes the element's object when the routine's frame goes, however it ends.
    template <typename Element>
    struct RemoveWhenDone {
        Element& element;
        ~RemoveWhenDone() { element.DestroyObject(); }
    };
};

}  // namespace vellix
