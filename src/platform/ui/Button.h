#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

/// A pressable UI element: a press and a release both inside its RectTransform, while it is
/// pressable, enabled and active, click it. Click handlers are bound by code and run in the order
/// bound, on the frame loop.
class Button : public Component {
public:
    Button() = default;

    /// Whether presses are taken: only while its own flag is set and its screen allows them.
    bool Pressable() const { return pressable_ && canvasAllows_; }
    /// The button's own flag (a button dimmed for a reason of its own clears it).
    bool OwnPressable() const { return pressable_; }
    void SetPressable(bool pressable) { pressable_ = pressable; }
    /// Whether the screen the button is on lets it take presses (screens stop their buttons while
    /// they animate out); it never overrides the button's own flag.
    bool CanvasAllows() const { return canvasAllows_; }
    void SetCanvasAllows(bool allows) { canvasAllows_ = allows; }
    /// Adds a handler run at every click.
    void AddClickHandler(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    void ClearClickHandlers() { handlers_.clear(); }
    /// Runs the click handlers now (what a click does).
    void Click();
    /// True while the pointer that went down on it is held.
    bool Pressed() const { return pressed_; }

private:
    friend class UiModule;
    std::vector<std::function<void()>> handlers_;
    bool pressable_ = true;
    bool canvasAllows_ = true;
    bool pressed_ = false;
};

}  // namespace platform
