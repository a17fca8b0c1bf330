#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/engine/EngineModule.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayFrameWriter.h"

namespace platform {

/// Records what reaches the simulation, step by step, while a tape is open: the frame's input as
/// its readers see it (after the service overlays took their share), the focus changes and the
/// screen's size, plus the events the game notes. Every kCheckpointEvery steps, and when the run
/// is over, it keeps a digest of the simulation's state. Add it after the services module.
class ReplayRecorder : public EngineModule {
public:
    /// What the game tells the recorder.
    struct Hooks {
        std::function<std::uint64_t()> digest;   ///< the simulation's state, hashed
        std::function<bool()> runOver;           ///< the recorded run has ended
        std::function<std::int64_t()> score;     ///< the run's score
        std::function<void(Replay&&)> finished;  ///< the whole replay, once the run is over
    };
    static constexpr std::uint32_t kCheckpointEvery = 60;

    explicit ReplayRecorder(Hooks hooks);
    ~ReplayRecorder() override;

    /// The recorder with an open tape, or null.
    static ReplayRecorder* Active();

    /// Opens a tape: replay carries the seed, clock and settings the scene is being built with;
    /// its frames start with the next frame. A tape still open is dropped.
    void BeginTape(Replay replay);
    /// Drops the open tape.
    void AbandonTape();
    /// Ends the open tape now, as a run cut short (the program stops mid-run); nothing when no
    /// step was recorded yet.
    void FinishNow();
    bool Recording() const { return tape_.has_value(); }
    /// Steps recorded on the open tape.
    std::uint32_t FramesRecorded() const { return frames_.Count(); }
    /// The open tape's seed, clock and settings (its frames are not in it yet), or null.
    const Replay* Tape() const { return tape_ ? &*tape_ : nullptr; }
    /// Checkpoints and events on the open tape so far.
    std::size_t CheckpointsRecorded() const { return tape_ ? tape_->checkpoints.size() : 0; }

    /// Notes an event that happens now (the game's kinds and values).
    void Note(std::uint8_t kind, std::int64_t value, std::string text = {});

    void BeginFrame(Engine& engine) override;
    void EndFrame(Engine& engine) override;

private:
    std::uint32_t Now() const;
    void Checkpoint(std::uint32_t frame);
    void Finish(bool runOver);

    Hooks hooks_;
    std::optional<Replay> tape_;
    ReplayFrameWriter frames_;
    // The active one, in the current Runtime.
    struct Record {
        ReplayRecorder* active = nullptr;
    };
    static ReplayRecorder*& ActiveSlot() { return Runtime::Current().Get<Record>().active; }
};

}  // namespace platform
