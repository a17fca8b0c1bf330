/*
 * Drives a run from a recording, with the engine calling in before and after each frame. The start
 * of a frame delivers due events and then imposes the next recorded input; the end compares
 * digests and, after the last frame, takes the score. Game code can also pull an event in between.
 * Events and checkpoints are each consumed in order through an index, and every mismatch ends up
 * in one place that remembers the first.
 */
#include "platform/replay/ReplayPlayer.h"

#include "platform/engine/Engine.h"
#include "platform/window/Application.h"

namespace platform {

ReplayPlayer::ReplayPlayer(const Replay& replay, Hooks hooks)
    : replay_(replay), hooks_(std::move(hooks)), frames_(replay.frameBytes, replay.frameCount) {
    ActiveSlot() = this;
}

ReplayPlayer::~ReplayPlayer() {
    // A player built later may have taken the slot, and its entry must stay.
    if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

ReplayPlayer* ReplayPlayer::Active() { return ActiveSlot(); }

std::uint32_t ReplayPlayer::Now() const {
    const std::uint64_t done = Engine::Current().FrameCount() - replay_.startFrame;
    // The cap keeps the step from running ahead of the frames played: with startFrame 100, engine
    // frame 103 and 2 frames played, the result is 2.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(done, played_));
}

std::optional<ReplayEvent> ReplayPlayer::Take(std::uint8_t kind) {
    const std::uint32_t now = Now();
    if (nextEvent_ < replay_.events.size()) {
        const ReplayEvent& event = replay_.events[nextEvent_];
        // Only the next event in line can match. On a mismatch the index stays put, so the event
        // is still there for a later call or for BeginFrame.
        if (event.kind == kind && event.frame == now) {
            ++nextEvent_;
            return event;
        }
    }
    Diverge(now);
    return std::nullopt;
}

void ReplayPlayer::BeginFrame(Engine& /*engine*/) {
    const std::uint32_t now = Now();
    // Runs before played_ goes up, so an event noted at step 5 is delivered ahead of the sixth
    // frame's input.
    while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= now) {
        const ReplayEvent& event = replay_.events[nextEvent_++];
        if (!hooks_.deliver || !hooks_.deliver(event)) Diverge(now);
    }
    // This test also guards Next(), which throws once the frames are used up.
    if (Finished()) {
        // Past its end the run sees no input at all: nothing live reaches a played-back game.
        Input::ImposeNextFrame({});
        Application::ImposeFocusChanges(false, false);
        return;
    }
    const ReplayFrame& frame = frames_.Next();
    ++played_;
    Input::ImposeNextFrame(frame.input);
    Application::ImposeFocusChanges(frame.focusLost, frame.focusGained);
    Screen::SetSize(frame.screenWidth, frame.screenHeight);
}

void ReplayPlayer::EndFrame(Engine& /*engine*/) {
    while (nextCheckpoint_ < replay_.checkpoints.size() && replay_.checkpoints[nextCheckpoint_].frame <= played_) {
        const ReplayCheckpoint& checkpoint = replay_.checkpoints[nextCheckpoint_++];
        // Checkpoint frames count completed steps, so 60 is compared after the 60th frame. One
        // already passed, or a missing digest hook, counts as a divergence.
        if (checkpoint.frame == played_ && hooks_.digest && hooks_.digest() == checkpoint.digest) ++matched_;
        else Diverge(checkpoint.frame);
    }
    // Taken once, so frames run past the end cannot change the score.
    if (Finished() && !finalScore_) finalScore_ = hooks_.score ? hooks_.score() : 0;
}

void ReplayPlayer::Diverge(std::uint32_t frame) {
    if (!divergedAt_) divergedAt_ = frame;
}

bool ReplayPlayer::Verified() const {
    return Finished() && !divergedAt_ && matched_ == replay_.checkpoints.size() && finalScore_ &&
           *finalScore_ == replay_.finalScore;
}

}  // namespace platform
