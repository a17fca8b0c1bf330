#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/services/RewardedVideoAds.h"

namespace platform {
struct ReplayEvent;
}

namespace vellix {

/// The game's side of a replay: what reaches a run from outside its input (a run started from
/// the command line or a script, a scripted power-up, a rewarded video's readiness when the
/// second chance is weighed and the video's outcome) is noted while a run is recorded and taken
/// from the replay while one is played back, so a played-back run never asks the ad layer.
class RunTape {
public:
    /// The events' kinds in a replay file; their numbers are part of the format.
    enum class Event : std::uint8_t { StartRun = 1, PlacePowerup = 2, VideoReady = 3, VideoOutcome = 4 };

    /// True while a replay is played back.
    static bool Playing();

    /// Whether a video is ready for the second chance: live answers the live question, which is
    /// recorded; a playback gives the recorded answer instead (live is then not asked).
    static bool VideoReadyForSecondChance(const std::function<bool()>& live);
    /// Shows the second chance's video: live it goes to videos (its outcome is recorded); a
    /// playback keeps callback for the recorded outcome.
    static void ShowSecondChanceVideo(RewardedVideoAds* videos, RewardedVideoAds::ResultCallback callback);

    /// Notes an event of the app (a started run, a placed power-up) in the recording, if any.
    static void Note(Event kind, std::int64_t value = 0, std::string text = {});

    /// Hands a recorded video outcome to the waiting second chance; false for a kind that is
    /// not delivered this way.
    static bool DeliverVideoOutcome(const platform::ReplayEvent& event);
    /// Forgets a waiting callback (a playback's end).
    static void Reset();

private:
    static inline RewardedVideoAds::ResultCallback waiting_;
};

}  // namespace vellix
