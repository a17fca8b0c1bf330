#pragma once

#include <vector>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace vellix {

class GUIElement;

/// Animates a screen: each time its object becomes active it starts every element's entrance and
/// lets the screen's buttons take presses; deactivateCanvas() plays the elements' exits, stops the
/// presses, waits and hides the screen. Showing the screen again while it leaves stops the exit
/// and restarts every entrance.
///
/// A button takes presses only while its screen allows it and its own flag is set, so a button
/// that is dimmed for a reason of its own stays dimmed whatever the screen does.
class GUICanvas : public platform::Behaviour {
public:
    /// The animated elements of the screen, in hierarchy order (depth first), collected at creation.
    std::vector<platform::Ref<GUIElement>> guiElements;
    /// Cleared whenever the canvas is shown.
    bool isDeactivating = false;
    /// Seconds on the screen's clock between the start of the exit and the hiding of the object.
    float secondsToWaitBeforeDeactivating = 0.0f;
    /// Whether the screen's animations run on unscaled time: the screens that freeze the game
    /// (pause, tutorial) set the time scale to 0 before they show, and must still animate.
    bool animateOnUnscaledTime = false;

    void OnCreate() override;
    void OnEnable() override;

    /// Shows the screen (or restarts its entrances when it already shows, stopping an exit).
    void activateCanvas();
    /// Starts the exit routine.
    void deactivateCanvas();
    void spawnCanvasElements();
    void activateCanvasButtons();
    void deactivateCanvasButtons();
    void disableAllSpawnEffects();
    void disableAllDisappearEffects();

    /// True while the screen is active and not leaving.
    bool Shown() const;
    /// Starts one element's entrance, replacing one still running.
    void SpawnElement(GUIElement& element);

    /// True while an element on object or on one of its ancestors is entering, or the screen it is
    /// on is leaving: the moment a script should wait before pressing it.
    static bool InTransition(const platform::SceneObject& object);
    /// The longest the entrances of the elements on object and its ancestors take, seconds, frames
    /// included at the engine's fixed step.
    static float EntranceSeconds(const platform::SceneObject& object);

    /// Whether the screen object is on animates on unscaled time.
    static bool OnUnscaledTime(const platform::SceneObject& object);
    /// This frame's step on the clock of the screen object is on, seconds.
    static float FrameStep(const platform::SceneObject& object);
    /// Waits at least one frame and until seconds have passed on the chosen clock.
    static platform::StepRoutine WaitSeconds(float seconds, bool unscaled);

private:
    platform::StepRoutine ExitRoutine();
    void SetButtonsAllowed(bool allowed);
    void CollectElements();
    platform::RoutineHandle exit_;
};

}  // namespace vellix
