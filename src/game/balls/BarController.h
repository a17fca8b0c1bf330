#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace vellix {

/// Moves the player's bar by pointer drags, relative to where the press began, and narrows it
/// as the balls run out. Pointer positions are screen pixels from the bottom-left corner.
/// Outside a run the bar keeps its place and size, but each press still renews the anchor.
class BarController : public platform::Behaviour {
public:
    /// Screen width, pixels; refreshed every frame.
    float XScreen = 0.0f;
    /// Pointer height below which a drag moves the bar: 80 % of the screen height, pixels;
    /// worked out again whenever the screen height changes (a resize, full screen).
    float yControllerPoint = 0.0f;
    /// Pointer x at the latest press, pixels.
    float startX = 0.0f;
    /// Bar world position at the latest press.
    platform::Vec3 startPos;
    /// Bar local scale before its first frame.
    platform::Vec3 startingScale;
    float minXscale = 0.3f;
    float maxXscale = 1.0f;
    /// Ball count at and above which the bar is widest.
    int startBallLerper = 15;

    void OnStart() override;
    void OnUpdate() override;

private:
    /// Sets yControllerPoint from the current screen height when that height is new.
    void FollowScreenHeight();
    /// Follows the drag: a full screen width moves the bar 5 world units, within x -2 to 1.
    void Slide();
    /// Horizontal scale from the ball count, absolute (not relative to startingScale).
    void ControlScale();

    int screenHeightSeen_ = -1;  // the screen height yControllerPoint was worked out for, pixels
};

}  // namespace vellix
