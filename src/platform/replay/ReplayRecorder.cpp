/*
 * Captures a live run into a replay while a tape is open. Each frame start hands a snapshot to the
 * frame writer, and each frame end may add a checkpoint or close the run. The encoded frames stay
 * in the writer until the run finishes, when they are moved into the tape and the whole replay
 * goes to the finished hook. Opening and dropping a tape both replace the writer, because its
 * differences build on the last frame it saw.
 */
#include "platform/replay/ReplayRecorder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/replay/ReplayCodec.h"
#include "platform/window/Application.h"

namespace platform {

ReplayRecorder::ReplayRecorder(Hooks hooks) : hooks_(std::move(hooks)) {}

ReplayRecorder::~ReplayRecorder() {
    if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

ReplayRecorder* ReplayRecorder::Active() { return ActiveSlot(); }

void ReplayRecorder::BeginTape(Replay replay) {
    tape_ = std::move(replay);
    // Only the settings of the given replay are kept; frames, events or checkpoints it brought
    // along would mix with the new run.
    tape_->frameBytes.clear();
    tape_->frameCount = 0;
    tape_->events.clear();
    tape_->checkpoints.clear();
    frames_ = ReplayFrameWriter{};
    ActiveSlot() = this;
}

void ReplayRecorder::AbandonTape() {
    tape_.reset();
    frames_ = ReplayFrameWriter{};
    if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

std::uint32_t ReplayRecorder::Now() const {
    // Reads the tape without a check, so callers must make sure one is open.
    const std::uint64_t done = Engine::Current().FrameCount() - tape_->startFrame;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(done, frames_.Count()));
}

void ReplayRecorder::Note(std::uint8_t kind, std::int64_t value, std::string text) {
    if (!tape_) return;
    tape_->events.push_back({Now(), kind, value, std::move(text)});
}

void ReplayRecorder::BeginFrame(Engine& /*engine*/) {
    if (!tape_) return;
    // The tape is dropped whole here, and the finished hook is not called for it.
    if (frames_.Count() >= ReplayCodec::kMostFrames) {
        Log::Warning("A run longer than a replay may hold is not recorded");
        AbandonTape();
        return;
    }
    ReplayFrame frame;
    frame.input = Input::Snapshot();
    frame.focusLost = Application::FocusLost();
    frame.focusGained = Application::FocusGained();
    frame.screenWidth = Screen::Width();
    frame.screenHeight = Screen::Height();
    frames_.Add(frame);
}

void ReplayRecorder::EndFrame(Engine& /*engine*/) {
    // A tape opened after this frame's BeginFrame has no step yet, so there is nothing to check or
    // finish.
    if (!tape_ || frames_.Count() == 0) return;
    const std::uint32_t frame = frames_.Count();
    if (frame % kCheckpointEvery == 0) Checkpoint(frame);
    if (hooks_.runOver && hooks_.runOver()) Finish(true);
}

void ReplayRecorder::FinishNow() {
    if (tape_ && frames_.Count() > 0) Finish(false);
}

void ReplayRecorder::Checkpoint(std::uint32_t frame) {
    // A run that ends on step 120 gets here twice, from the regular interval and from Finish; the
    // second call adds nothing.
    if (!tape_->checkpoints.empty() && tape_->checkpoints.back().frame == frame) return;
    tape_->checkpoints.push_back({frame, hooks_.digest ? hooks_.digest() : 0});
}

void ReplayRecorder::Finish(bool runOver) {
    Checkpoint(frames_.Count());
    tape_->runOver = runOver;
    tape_->finalScore = hooks_.score ? hooks_.score() : 0;
    // Count and bytes must be read before AbandonTape replaces the writer.
    tape_->frameCount = frames_.Count();
    tape_->frameBytes = frames_.Finish();
    Replay replay = std::move(*tape_);
    // Closed before the hook runs, so the hook may open a new tape without it being dropped
    // afterwards.
    AbandonTape();
    if (hooks_.finished) hooks_.finished(std::move(replay));
}

}  // namespace platform
