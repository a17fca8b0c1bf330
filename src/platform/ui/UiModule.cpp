/*
 * Turns the latched pointer state into button presses, slider drags and clicks, once per Simulate
 * call. A press is hit-tested against the canvases in draw order and remembered in pressed_; while
 * it lasts, a slider on that button follows the pointer, and the release tests the point again
 * before clicking. The static queries in the header read the state left here.
 */
#include "platform/ui/UiModule.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiTraversal.h"

namespace platform {
namespace {

bool TakesPointer(const SceneObject& object) {
    if (const auto* button = object.GetComponent<Button>(); button && button->Enabled()) return true;
    if (const auto* image = object.GetComponent<Image>(); image && image->Enabled() && image->RaycastTarget()) {
        return true;
    }
    const auto* text = object.GetComponent<Text>();
    return text && text->Enabled() && text->RaycastTarget();
}

// The point is taken back into the element's space, so turned elements are hit by their true shape
// and not their bounds; one squashed flat can't be hit.
bool Contains(const UiTraversal::Element& element, Vec2 canvasPoint) {
    UiAffine inverse;
    if (!element.frame.toCanvas.Inverse(inverse)) return false;
    return element.frame.rect.Contains(inverse.Apply(canvasPoint));
}

bool CanClick(const Button* button) { return button && button->Pressable() && button->IsActiveAndEnabled(); }

/// A slider under a held press follows the pointer's x across its own rectangle.
void DragSlider(const Button& button, Vec2 screenPixels) {
    auto* slider = button.Owner().GetComponent<Slider>();
    if (!slider || !slider->Enabled()) return;
    const UiFrame frame = UiFrame::Of(button.Owner());
    UiAffine inverse;
    if (!frame.toCanvas.Inverse(inverse) || frame.rect.width <= 0.0f) return;
    // Pixels become canvas units first, then the element's own space: with a canvas scale of 2,
    // pixel 300 is canvas x 150 before the inverse map.
    const Vec2 local = inverse.Apply(screenPixels / UiFrame::ScaleAbove(button.Owner()));
    slider->DragTo(slider->FractionAt(local.x, frame.rect.x, frame.rect.width));
}

}  // namespace

UiModule::UiModule() = default;

UiModule::~UiModule() = default;

UiModule* UiModule::Current() { return Engine::Exists() ? Engine::Current().Module<UiModule>() : nullptr; }

UiModule::Hit UiModule::TopmostAt(Vec2 screenPixels) {
    if (!Engine::Exists()) return {};
    return TopmostAt(Engine::Current().ActiveScene(), screenPixels);
}

UiModule::Hit UiModule::TopmostAt(const Scene& scene, Vec2 screenPixels) {
    Hit hit;
    for (Canvas* canvas : UiTraversal::CanvasesInDrawOrder(scene)) {
        const Vec2 canvasPoint = screenPixels / canvas->ScaleFactor();
        UiTraversal::Walk(*canvas, [&hit, canvasPoint](const UiTraversal::Element& element) {
            if (element.rectTransform && TakesPointer(element.object) && Contains(element, canvasPoint)) {
                hit.element = &element.object;  // later in draw order = on top
            }
        });
    }
    // Only the topmost element is asked for a button, so a raycast image with no button above it
    // blocks whatever lies beneath.
    if (hit.element) hit.button = hit.element->GetComponentInParent<Button>();
    return hit;
}

void UiModule::Simulate(Engine&, float) {
    pressLandedOnButton_ = false;
    if (Input::Withheld()) {
        pointerOverUi_ = false;
        CancelPress();
        return;
    }
    // The flag outlives the release by design of this test: it is cleared in the first frame with
    // the pointer neither held nor released.
    if (!Input::PointerHeld() && !Input::PointerReleased()) pointerOverUi_ = false;
    if (Input::PointerPressed()) {
        const Hit hit = TopmostAt(Input::PointerPosition());
        pointerOverUi_ = hit.element != nullptr;
        if (CanClick(hit.button)) {
            pressed_ = hit.button;
            hit.button->pressed_ = true;
            pressLandedOnButton_ = true;
        }
    }
    // Dragging comes before Release, which clears pressed_; the slider thus gets the final pointer
    // position too.
    if (Button* held = pressed_.Get(); held && (Input::PointerHeld() || Input::PointerReleased())) {
        DragSlider(*held, Input::PointerPosition());
    }
    if (Input::PointerReleased()) Release();
}

void UiModule::Release() {
    Button* button = pressed_.Get();
    // Cleared before Click runs, so a click handler that asks for PressedButton() gets null.
    pressed_ = nullptr;
    if (!button) return;
    button->pressed_ = false;
    if (CanClick(button) && TopmostAt(Input::PointerPosition()).button == button) button->Click();
}

void UiModule::CancelPress() {
    if (Button* button = pressed_.Get()) button->pressed_ = false;
    pressed_ = nullptr;
}

void UiModule::BeforeSceneReload(Engine&) { CancelPress(); }

}  // namespace platform
