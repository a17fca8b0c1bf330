#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The carousel's drag input: turns horizontal pointer movement into a drag step and a fling
/// speed that decays after release. Enabled only while the shop is open. A press that went down
/// on a button (unlock, play, back) is the button's: it neither drags nor flings the strip.
class ScrollHandler : public platform::Behaviour {
public:
    /// Set at creation.
    static inline platform::Ref<ScrollHandler> instance;

    /// Pointer x of the previous frame of the current drag, screen pixels.
    float previousMousePosition = 0.0f;
    /// Pointer x of this frame, screen pixels.
    float newMousePosition = 0.0f;
    /// Pointer x movement between the last two frames of the latest drag, pixels.
    float positionVariation = 0.0f;
    /// True while a drag is held (from the first frame of the press).
    bool isScrolling = false;
    /// The carousel's speed, pixels per frame: the pointer's step while dragging, then decaying to 0.
    float scrollPower = 0.0f;

    void OnCreate() override;
    /// One frame of fling decay, then the drag step of a held pointer.
    void OnUpdate() override;

    /// One frame of fling decay: 3 pixels per frame towards 0, and 0 once the speed, taken to the
    /// nearest whole number (halves to even), is below 5 in magnitude.
    void decreaseScrollPower();

    /// The pointer went down this frame on no button: a drag of the strip begins.
    bool DragBegan() const;
    /// The pointer is held in a drag of the strip (a press no button took).
    bool DragHeld() const;
    /// Forgets the drag and the fling, as when the shop opens or closes.
    void ResetDrag();

private:
    /// Latches, at each press, whether a button took it.
    void FollowPress();
    /// Whether the press now held (or going down this frame) went down on a button.
    bool PressOnButton() const;

    bool pressOnButton_ = false;
};

}  // namespace vellix
