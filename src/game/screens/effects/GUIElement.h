#pragma once

#include <vector>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/CanvasRenderer.h"

namespace vellix {

class GUICanvas;
class GUIEffect;

/// One animated element of a screen (a label, a picture, a button): its entrance effects, started
/// one after the other when the screen shows, and its exit effects, run side by side when the
/// screen leaves. An element without exit effects vanishes at once (alpha 0) and gets its alpha
/// back at its next entrance.
class GUIElement : public platform::Behaviour {
public:
    /// Seconds on the screen's clock that the entrance waits before its first effect.
    float secondsToWaitToStart = 0.0f;
    /// The entrance effects, in the order they are started.
    std::vector<platform::Ref<GUIEffect>> spawnEffects;
    /// The exit effects.
    std::vector<platform::Ref<GUIEffect>> disappearEffects;
    /// The element's alpha at creation.
    float originalAlpha = 1.0f;
    /// The element's alpha; added at creation when the element has none.
    platform::Ref<platform::CanvasRenderer> canvasRenderer;

    void OnCreate() override;
    /// An element that shows while its screen is already shown (a button the screen switches on)
    /// plays its entrance by itself, so that it never stays at scale 0.
    void OnEnable() override;
    /// Puts every effect back to rest.
    void OnDisable() override;
    void OnDestroy() override;

    /// The entrance routine, run on behalf of the canvas.
    platform::StepRoutine spawn();
    /// Starts the exit effects at once (or makes the element vanish when it has none).
    void disappear();

    /// True until the element's entrance has brought it to rest: while the entrance waits or still
    /// has a pop-in to start, and while a pop-in runs. A pulse that follows does not count.
    bool Entering() const;
    /// The longest the entrance takes from its start until it has settled, seconds on the
    /// screen's clock, not counting frames.
    float EntranceSeconds() const;
    /// Number of frames the entrance adds to EntranceSeconds at most (one per effect start, and
    /// the entrance's own first wait).
    int EntranceFrames() const;

private:
    friend class GUICanvas;
    /// The canvas that ran the entrance, and that entrance.
    platform::Ref<GUICanvas> entranceOwner_;
    platform::RoutineHandle entrance_;
    /// Set by the entrance once no effect left to start brings the element to rest.
    bool restReached_ = false;
    bool RestEffectsFrom(std::size_t first) const;
};

}  // namespace vellix
