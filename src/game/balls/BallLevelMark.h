#pragma once

#include "platform/core/Runtime.h"

namespace vellix {

class Ball;

/// The level marks on the balls (the setting `display.levelMarks`): a child "LevelMark" of a
/// ball's graphics whose sprite is its level's mark, drawn just above the ball and sized to its
/// skin. A ball's mark is touched only when its level, the skin or the setting changes, so a full
/// field costs nothing per frame.
class BallLevelMark {
public:
    /// Whether balls carry their marks.
    static bool Shown() { return Here().shown; }
    /// Turns the marks on or off; when that changes, every ball of the running scene follows.
    static void SetShown(bool shown);
    /// Brings one ball's mark in line with its level, its skin and the setting (the mark is made
    /// the first time it is shown).
    static void Show(Ball& ball);
    /// Every ball of the running scene, dead ones too (a new skin or a changed setting).
    static void ShowOnEveryBall();

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        bool shown = false;
    };
    static Record& Here() { return platform::Runtime::Current().Get<Record>(); }
};

}  // namespace vellix
