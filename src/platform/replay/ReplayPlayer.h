#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/Runtime.h"
#include "platform/engine/EngineModule.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayFrameReader.h"

namespace platform {

/// Plays a replay into the frame loop: before each frame's input is latched it imposes the
/// recorded input, focus changes and screen size, hands the game the events whose step has come,
/// and after the frame compares the simulation's digest with the recorded checkpoint. Add it
/// first, before the input module. The first checkpoint that differs is where the run diverged.
/// Frames run past the last recorded one see no input (and keep the last screen size).
class ReplayPlayer : public EngineModule {
public:
    struct Hooks {
        std::function<std::uint64_t()> digest;  ///< the simulation's state, hashed as when recorded
        std::function<std::int64_t()> score;    ///< the run's score now
        /// An event the game is told of (a run started, a video's outcome); false when the game
        /// does not take that kind this way (then the run has diverged).
        std::function<bool(const ReplayEvent&)> deliver;
    };

    /// replay must outlive the player.
    ReplayPlayer(const Replay& replay, Hooks hooks);
    ~ReplayPlayer() override;

    /// The player of the running engine, or null.
    static ReplayPlayer* Active();

    /// The event of that kind the game asks for now (a video's readiness), or nullopt when the
    /// recording has none here: the run has diverged then.
    std::optional<ReplayEvent> Take(std::uint8_t kind);

    /// Every recorded frame has been played.
    bool Finished() const { return played_ >= replay_.frameCount; }
    std::uint32_t FramesPlayed() const { return played_; }
    std::uint32_t CheckpointsMatched() const { return matched_; }
    /// The step at whose end the state first differed, or nullopt while it matches.
    std::optional<std::uint32_t> DivergedAt() const { return divergedAt_; }
    /// The score once the last frame has been played.
    std::optional<std::int64_t> FinalScore() const { return finalScore_; }
    /// Played to the end with every checkpoint and the score as recorded.
    bool Verified() const;

    void BeginFrame(Engine& engine) override;
    void EndFrame(Engine& engine) override;

private:
    std::uint32_t Now() const;
    void Diverge(std::uint32_t frame);

    const Replay& replay_;
    Hooks hooks_;
    ReplayFrameReader frames_;
    std::uint32_t played_ = 0;
    std::size_t nextEvent_ = 0;
    std::size_t nextCheckpoint_ = 0;
    std::uint32_t matched_ = 0;
    std::optional<std::uint32_t> divergedAt_;
    std::optional<std::int64_t> finalScore_;
    // The active one, in the current Runtime.
    struct Record {
        ReplayPlayer* active = nullptr;
    };
    static ReplayPlayer*& ActiveSlot() { return Runtime::Current().Get<Record>().active; }
};

}  // namespace platform
