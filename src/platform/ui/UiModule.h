#pragma once

#include "platform/core/Vec2.h"
#include "platform/engine/EngineModule.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace platform {

class Scene;
class SceneObject;

/// Routes the pointer to UI buttons. A press and a release both on a button that is pressable,
/// enabled and active click it; a press that began elsewhere never does. What takes a press is
/// the topmost element under the pointer in draw order — a Button's rectangle, or an Image (or a
/// Text) that is a raycast target — and the press goes to the Button on that element or its
/// nearest ancestor. UI takes the pointer before the world: world code asks PointerOverUi() to
/// ignore presses that UI took; the raw Input state stays as it was. A press held on a button that
/// carries a Slider drags the slider's value to the pointer, every frame up to the release.
///
/// Routing runs at frame step 3 (Simulate), after input has been latched at step 1 whatever the
/// module order, and before behaviours' per-frame calls, so click handlers run before OnUpdate.
/// In a frame whose input a service overlay withheld, nothing is routed and a press in progress
/// is dropped without a click.
class UiModule : public EngineModule {
public:
    UiModule();
    ~UiModule() override;

    /// What a screen point (pixels, origin bottom-left) lands on.
    struct Hit {
        SceneObject* element = nullptr;  ///< the topmost element that takes the pointer, or null
        Button* button = nullptr;        ///< the button it presses, or null
    };
    /// The topmost UI element of the running scene at a screen point, and its button.
    static Hit TopmostAt(Vec2 screenPixels);
    /// The topmost UI element of scene's canvases at a screen point, and its button.
    static Hit TopmostAt(const Scene& scene, Vec2 screenPixels);

    /// True from the frame a press landed on UI that takes the pointer until the frame of its
    /// release, both included: world code ignores the pointer then.
    static bool PointerOverUi() {
        const UiModule* module = Current();
        return module && module->pointerOverUi_;
    }
    /// True in the frame of a press that landed on a pressable button.
    static bool PressLandedOnButton() {
        const UiModule* module = Current();
        return module && module->pressLandedOnButton_;
    }
    /// The button the held pointer went down on, or null.
    static Button* PressedButton() {
        const UiModule* module = Current();
        return module ? module->pressed_.Get() : nullptr;
    }
    /// The running engine's UI module, or null.
    static UiModule* Current();

    void Simulate(Engine& engine, float scaledDelta) override;
    void BeforeSceneReload(Engine& engine) override;

private:
    void Release();
    /// Forgets the press in progress without clicking.
    void CancelPress();
    Ref<Button> pressed_;
    bool pointerOverUi_ = false;
    bool pressLandedOnButton_ = false;
};

}  // namespace platform
