#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/services/Dialog.h"

namespace platform {

class Button;
class FramePainter;
class Scene;
class SceneObject;

/// What the services show above the UI canvas: ad cards, dialogs, the share panel. Each overlay
/// is a root object with a canvas in the layer's own scene, never in the game's, so that world
/// code, UI routing and state dumps do not see it and it outlasts scene reloads.
///
/// While any overlay is open the layer takes the frame's pointer and keys first, at frame step 1
/// right after they are latched: a press goes to the topmost element of the overlays under the
/// pointer (as on the UI canvas, a button there clicks when released on it), Escape runs the
/// topmost overlay's escape action, and for the rest of the frame nobody else reads any input
/// (see Input::Withhold), so the bar and the UI buttons never see the pointer. The overlays are
/// drawn at frame step 7, after the UI canvas, the latest opened on top. The layer's scene runs no
/// behaviours: an overlay is UI elements and the click handlers of its buttons.
class OverlayLayer {
public:
    OverlayLayer();
    ~OverlayLayer();
    OverlayLayer(const OverlayLayer&) = delete;
    OverlayLayer& operator=(const OverlayLayer&) = delete;

    /// The layer of the running engine's services module, or null when there is none.
    static OverlayLayer* Current();

    /// The scene that holds the overlays (to build their elements, or find one by name).
    Scene& Contents() { return *contents_; }
    /// Opens an overlay: a root object named name with a canvas (540x960 reference) drawn above
    /// every overlay opened before. onEscape, when given, runs when Escape is pressed while this
    /// overlay is the topmost one. A modal overlay takes all input; one that is not (a banner)
    /// takes only the presses that land on its buttons, from the press to the release, and
    /// leaves the rest of the screen to the game.
    SceneObject* Open(const std::string& name, std::function<void()> onEscape = {}, bool modal = true);
    /// Closes an overlay of this layer: hidden at once, destroyed at the end of the frame.
    void Close(SceneObject* root);
    /// True while some overlay is open.
    bool Showing() const { return !open_.empty(); }
    /// True while some modal overlay is open (it takes all input).
    bool ShowingModal() const;
    /// Number of open overlays.
    std::size_t OpenCount() const { return open_.size(); }

    /// Frame step 1, after input is latched: routes the pointer and Escape to the overlays and
    /// withholds the frame's input while an overlay is open.
    void TakeInput();
    /// Frame step 7, after the UI canvas: draws the open overlays.
    void Draw(FramePainter& painter);
    /// End of the frame: destroys the overlays closed in it.
    void ApplyClosures();

    /// A dialog opened on this layer, as Dialog::Show made it.
    struct OpenDialog {
        Ref<SceneObject> root;
        DialogSpec spec;
    };
    /// The dialogs opened on this layer; closed ones stay until Dialog::Showing drops them.
    std::vector<OpenDialog>& Dialogs() { return dialogs_; }

private:
    struct Entry {
        Ref<SceneObject> root;
        std::function<void()> onEscape;
        bool modal = true;
    };
    void RoutePointer();
    /// Only banners are open: a press on one of their buttons is theirs until released.
    void RoutePassivePointer();
    void RouteEscape();

    std::unique_ptr<Scene> contents_;
    std::vector<Entry> open_;
    std::vector<OpenDialog> dialogs_;
    Ref<Button> pressed_;
    bool capturing_ = false;  ///< a press that began on a banner's button is held
    int nextOrder_ = 0;
};

}  // namespace platform
