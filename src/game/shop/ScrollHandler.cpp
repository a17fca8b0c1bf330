#include "game/shop/ScrollHandler.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"  // UiModule.h reads Ref<Button> inline
#include "platform/ui/UiModule.h"

namespace vellix {

using platform::Input;

namespace {

constexpr float kDecayPerFrame = 3.0f;
constexpr float kSlowestFling = 5.0f;

/// The nearest whole number, halves to the even neighbour (the default rounding mode).
float RoundHalfEven(float value) { return std::nearbyint(value); }

}  // namespace

void ScrollHandler::OnCreate() { instance = this; }

void ScrollHandler::OnUpdate() {
    FollowPress();
    decreaseScrollPower();
    if (DragHeld()) {
        newMousePosition = Input::PointerPosition().x;
        if (isScrolling) {
            positionVariation = newMousePosition - previousMousePosition;
            scrollPower = positionVariation;
            previousMousePosition = newMousePosition;
        } else {
            // The first frame of a press only takes the starting point.
            previousMousePosition = newMousePosition;
        }
        isScrolling = true;
    } else {
        isScrolling = false;
    }
}

void ScrollHandler::decreaseScrollPower() {
    if (scrollPower > 0.0f) {
        scrollPower -= kDecayPerFrame;
        if (RoundHalfEven(scrollPower) < kSlowestFling) scrollPower = 0.0f;
    } else if (scrollPower < 0.0f) {
        scrollPower += kDecayPerFrame;
        if (RoundHalfEven(scrollPower) > -kSlowestFling) scrollPower = 0.0f;
    }
}

bool ScrollHandler::DragBegan() const { return Input::PointerPressed() && !PressOnButton(); }

bool ScrollHandler::DragHeld() const { return Input::PointerHeld() && !PressOnButton(); }

bool ScrollHandler::PressOnButton() const {
    // Read afresh in the frame of the press, so the carousel may ask before this behaviour ran.
    return Input::PointerPressed() ? platform::UiModule::PressLandedOnButton() : pressOnButton_;
}

void ScrollHandler::ResetDrag() {
    previousMousePosition = 0.0f;
    newMousePosition = 0.0f;
    positionVariation = 0.0f;
    isScrolling = false;
    scrollPower = 0.0f;
    // A press already held (the one that opened or closed the shop) is no drag of the strip.
    pressOnButton_ = Input::PointerHeld();
}

void ScrollHandler::FollowPress() { pressOnButton_ = PressOnButton(); }

}  // namespace vellix
