#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Asks the player now and then to rate the game. It counts the seconds the game runs (scaled
/// time, so a paused game counts nothing), carried over from launch to launch, and once the count
/// reaches the interval shows the rate dialog ("Rate", "Decline", "Later") at the first moment no
/// run is in progress and no other overlay is open. "Rate" opens the store page; "Rate" and
/// "Decline" end the prompting for good; "Later" starts the count again from that answer.
/// Besides the interval, a prompt waits for enough finished runs, never comes in the first
/// launch, and comes at most a few times a year (all settings, see SocialSettings).
/// One copy survives scene reloads, so the count runs once per launch across every run.
class RateUsPopup : public platform::Behaviour {
public:
    /// The answers the dialog reports.
    enum class Result { rated, remind, declined, closed };

    /// The single instance; null while none is in the scene.
    static inline platform::Ref<RateUsPopup> instance;

    /// Counted seconds between two prompts (settings `rate.intervalSeconds`).
    int showEveryXSeconds = 1800;
    /// Seconds counted since the last answer (or the first launch).
    int totalSecondsElapsed = 0;

    void OnCreate() override;
    void OnStart() override;

    /// Shows the rate dialog once and marks it showing.
    void Show();
    /// Records the player's answer.
    void OnRatePopUpClose(Result result);
    /// The stored answer: "REMIND" (also when none is stored), "RATED" or "DECLINE".
    std::string GetRateStatusFromPrefs() const;
    /// The stored count of seconds, 0 when none.
    int GetSecondsElapsed() const;
    /// Stores the count of seconds.
    void SaveSecondsElapsed(int value);
    /// Count back to 0, stored.
    void ResetTotalSecondsElapsed();
    /// True while a prompt is open (shown and not answered).
    bool Showing() const { return showing; }
    /// True when a prompt may open now: no run in progress, no overlay open, enough finished
    /// runs, not the first launch, and under the yearly limit.
    bool MayShowNow() const;

    /// The prompt routine, started before the first frame.
    platform::StepRoutine PopUpShowRoutine();

    // Preference keys.
    static constexpr const char* kSecondsKey = "POPUPSECONDS";
    static constexpr const char* kStatusKey = "RATEPOPUPPREF";
    /// Launches of the game counted so far (for "never in the first launch").
    static constexpr const char* kLaunchesKey = "RATELAUNCHES";
    /// Unix times of the prompts shown in the last 365 days, comma separated.
    static constexpr const char* kPromptTimesKey = "RATEPROMPTTIMES";
    static constexpr const char* kRated = "RATED";
    static constexpr const char* kRemind = "REMIND";
    static constexpr const char* kDeclined = "DECLINE";

private:
    /// The prompt times of the last 365 days before now.
    std::vector<std::int64_t> RecentPromptTimes() const;
    void RememberPrompt();
    void CountLaunch();

    bool showing = false;
    int launch = 0;
};

}  // namespace vellix
