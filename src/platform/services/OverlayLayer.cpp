/*
 * Keeps a stack of overlays in a private scene and decides each frame whether they or the game get
 * the input. TakeInput drops dead entries, then either routes everything to the overlays, when one
 * is modal, or claims just the presses that begin on a button. Close hides an overlay and queues
 * its destruction, which ApplyClosures carries out, so that call has to follow the frame's input
 * handling.
 */
#include "platform/services/OverlayLayer.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/FramePainter.h"
#include "platform/scene/Scene.h"
#include "platform/services/ServicesModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPainter.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiTraversal.h"

namespace platform {
namespace {

bool CanClick(const Button* button) { return button && button->Pressable() && button->IsActiveAndEnabled(); }

// An exception stops here, so TakeInput still goes on to withhold the frame's input.
void RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in an overlay's escape action: ") + error.what());
    } catch (...) {
        Log::Error("Unknown exception in an overlay's escape action");
    }
}

}  // namespace

OverlayLayer::OverlayLayer() : contents_(std::make_unique<Scene>()) {}

OverlayLayer::~OverlayLayer() = default;

OverlayLayer* OverlayLayer::Current() {
    ServicesModule* services = ServicesModule::Current();
    return services ? &services->Overlays() : nullptr;
}

SceneObject* OverlayLayer::Open(const std::string& name, std::function<void()> onEscape, bool modal) {
    SceneObject* root = contents_->CreateObject(name);
    // The rising order puts each new canvas above those already open; Close restarts it once none
    // are left.
    root->AddComponent<Canvas>()->SetSortingOrder(nextOrder_++);
    open_.push_back({root, std::move(onEscape), modal});
    return root;
}

void OverlayLayer::Close(SceneObject* root) {
    const auto found =
        std::find_if(open_.begin(), open_.end(), [root](const Entry& entry) { return entry.root == root; });
    // Closing a root that is not open, or a second time, does nothing.
    if (found == open_.end()) return;
    open_.erase(found);
    root->SetActive(false);
    // The objects live on until ApplyClosures, so a button's handler may close the overlay that
    // holds the button.
    contents_->Destroy(root);
    if (open_.empty()) nextOrder_ = 0;
}

void OverlayLayer::TakeInput() {
    // An overlay whose object went away some other way counts as closed.
    std::erase_if(open_, [](const Entry& entry) { return !entry.root || !entry.root->ActiveInHierarchy(); });
    if (open_.empty()) {
        pressed_ = nullptr;
        capturing_ = false;
        return;
    }
    if (!ShowingModal()) {
        RoutePassivePointer();
        return;
    }
    // Drops a hold begun on a banner before a modal overlay opened; from here the modal path
    // governs the input.
    capturing_ = false;
    RoutePointer();
    RouteEscape();
    // Also when the click or the key closed the last overlay: they were meant for it.
    Input::Withhold();
}

void OverlayLayer::RoutePointer() {
    if (Input::PointerPressed()) {
        const UiModule::Hit hit = UiModule::TopmostAt(*contents_, Input::PointerPosition());
        pressed_ = CanClick(hit.button) ? hit.button : nullptr;
    }
    if (!Input::PointerReleased()) return;
    Button* button = pressed_.Get();
    // Cleared before Click, whose handler may open or close overlays. The click needs the release
    // over the same button as the press, so sliding off cancels it.
    pressed_ = nullptr;
    if (CanClick(button) && UiModule::TopmostAt(*contents_, Input::PointerPosition()).button == button) button->Click();
}

bool OverlayLayer::ShowingModal() const {
    return std::any_of(open_.begin(), open_.end(), [](const Entry& entry) { return entry.modal; });
}

void OverlayLayer::RoutePassivePointer() {
    if (Input::PointerPressed()) {
        const UiModule::Hit hit = UiModule::TopmostAt(*contents_, Input::PointerPosition());
        // A press that misses the banner's buttons leaves this false, and the frame's input passes
        // to the game untouched.
        capturing_ = CanClick(hit.button);
        pressed_ = capturing_ ? hit.button : nullptr;
    }
    if (!capturing_) return;
    // The game must not see a drag that began on the banner, not even its release.
    RoutePointer();
    // Testing the held state as well ends the capture even when no release was reported.
    if (Input::PointerReleased() || !Input::PointerHeld()) capturing_ = false;
    Input::Withhold();
}

void OverlayLayer::RouteEscape() {
    if (!Input::KeyPressed(Key::Escape) || open_.empty()) return;
    // Copied because the action may close its own overlay, which erases the entry and would
    // destroy the function while it runs.
    const std::function<void()> action = open_.back().onEscape;
    if (action) RunGuarded(action);
}

void OverlayLayer::Draw(FramePainter& painter) {
    if (open_.empty()) return;
    CanvasPainter canvases(painter);
    for (const Canvas* canvas : UiTraversal::CanvasesInDrawOrder(*contents_)) canvases.Draw(*canvas);
    painter.Flush();
}

void OverlayLayer::ApplyClosures() { contents_->ApplyDestruction(0.0); }

}  // namespace platform
