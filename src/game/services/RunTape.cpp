/*
 * Routes the second chance's video through the replay system. Live, readiness and outcome are
 * noted in the active recording; in playback the recorded readiness is taken instead, and the
 * callback waits in waiting_ until DeliverVideoOutcome gets the recorded outcome or Reset drops
 * it.
 */
#include "game/services/RunTape.h"

#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"

namespace vellix {

using platform::ReplayPlayer;
using platform::ReplayRecorder;

namespace {

std::uint8_t Code(RunTape::Event kind) { return static_cast<std::uint8_t>(kind); }

}  // namespace

bool RunTape::Playing() { return ReplayPlayer::Active() != nullptr; }

bool RunTape::VideoReadyForSecondChance(const std::function<bool()>& live) {
    if (ReplayPlayer* player = ReplayPlayer::Active()) {
        const auto recorded = player->Take(Code(Event::VideoReady));
        // A replay with no such event to take answers false, as if no video had been ready.
        return recorded && recorded->value != 0;
    }
    const bool ready = live && live();
    Note(Event::VideoReady, ready ? 1 : 0);
    return ready;
}

void RunTape::ShowSecondChanceVideo(RewardedVideoAds* videos, RewardedVideoAds::ResultCallback callback) {
    if (Playing()) {
        waiting_ = std::move(callback);
        return;
    }
    if (!videos) return;
    videos->ShowRewardedAd([callback = std::move(callback)](RewardedVideoOutcome outcome) {
        // Noted before the callback runs, so events the callback notes itself come later in the
        // recording.
        Note(Event::VideoOutcome, static_cast<std::int64_t>(outcome));
        if (callback) callback(outcome);
    });
}

void RunTape::Note(Event kind, std::int64_t value, std::string text) {
    if (ReplayRecorder* recorder = ReplayRecorder::Active()) recorder->Note(Code(kind), value, std::move(text));
}

bool RunTape::DeliverVideoOutcome(const platform::ReplayEvent& event) {
    if (event.kind != Code(Event::VideoOutcome)) return false;
    // The value comes from a replay, so it is checked against the enum's 0 to 2 before the cast; a
    // refused event leaves the callback waiting.
    if (event.value < 0 || event.value > static_cast<std::int64_t>(RewardedVideoOutcome::finished)) return false;
    // The outcome of a video whose screen had gone changed nothing when it was recorded either.
    RewardedVideoAds::ResultCallback callback = std::move(waiting_);
    // Cleared before the call, so a callback that asks for another video can store a new one.
    waiting_ = nullptr;
    if (callback) callback(static_cast<RewardedVideoOutcome>(event.value));
    return true;
}

void RunTape::Reset() { waiting_ = nullptr; }

}  // namespace vellix
