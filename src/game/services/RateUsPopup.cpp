#include "game/services/RateUsPopup.h"

#include <sstream>

#include "game/gameflow/VellixGameManager.h"
#include "game/services/DialogLook.h"
#include "game/services/Leaderboard.h"
#include "game/services/SocialSettings.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/SingleSurvivor.h"
#include "platform/services/UrlOpener.h"

namespace vellix {

using platform::Prefs;
using Survivor = platform::SingleSurvivor<RateUsPopup>;

namespace {

constexpr std::int64_t kSecondsPerYear = 365LL * 24 * 60 * 60;

}  // namespace

void RateUsPopup::OnCreate() {
    // The copy a reloaded scene brings removes itself.
    if (!Survivor::Claim(*this)) return;
    showEveryXSeconds = SocialSettings::RateIntervalSeconds();
    CountLaunch();
}

void RateUsPopup::OnStart() {
    if (Survivor::IsKept(*this)) StartRoutine(PopUpShowRoutine());
}

void RateUsPopup::CountLaunch() {
    launch = Prefs::Store().GetInt(kLaunchesKey, 0);
    if (launch < 1'000'000) ++launch;
    try {
        Prefs::Store().SetInt(kLaunchesKey, launch);
    } catch (const std::exception&) {
        // Counted for this launch only; the prompt still works.
    }
}

platform::StepRoutine RateUsPopup::PopUpShowRoutine() {
    totalSecondsElapsed = GetSecondsElapsed();
    while (GetRateStatusFromPrefs() == kRemind) {
        // Scaled seconds: a paused game counts nothing.
        while (totalSecondsElapsed < showEveryXSeconds) {
            co_await platform::Seconds(1.0f);
            ++totalSecondsElapsed;
            SaveSecondsElapsed(totalSecondsElapsed);
        }
        // Never over a run, another dialog or an ad.
        if (GetRateStatusFromPrefs() == kRemind && !showing) {
            while (!MayShowNow()) co_await platform::EndOfFrame();
            Show();
        }
        co_await platform::EndOfFrame();
    }
}

bool RateUsPopup::MayShowNow() const {
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    if (manager && manager->gameState == VellixGameManager::GameState::game) return false;
    // Without a page to rate on there is nothing to ask for.
    if (SocialSettings::RateStoreUrl().empty()) return false;
    const platform::OverlayLayer* overlays = platform::OverlayLayer::Current();
    if (overlays && overlays->Showing()) return false;
    if (Prefs::Store().GetInt(Leaderboard::kFinishedRunsKey, 0) < SocialSettings::RateMinimumRuns()) return false;
    if (launch <= 1 && SocialSettings::RateSkipFirstLaunch()) return false;
    const int perYear = SocialSettings::RateMaximumPerYear();
    return perYear == 0 || static_cast<int>(RecentPromptTimes().size()) < perYear;
}

void RateUsPopup::Show() {
    platform::OverlayLayer* overlays = platform::OverlayLayer::Current();
    if (!overlays) {
        platform::Log::Info("Rate prompt not shown: there is no overlay layer");
        return;
    }
    platform::DialogSpec spec;
    spec.name = "RateDialog";
    spec.title = "Like this game?";
    spec.text = "Please rate to support future updates!";
    spec.buttons = {{"RateDialogButton", "Rate"}, {"DeclineDialogButton", "Decline"}, {"LaterDialogButton", "Later"}};
    spec.style = GameDialogStyle();
    // Escape stands for the last button, "Later".
    auto answer = [popup = platform::Ref<RateUsPopup>(this)](int button) {
        RateUsPopup* live = popup.Get();
        if (!live) return;
        if (button == 0) {
            // The store page opens before the answer is recorded, as a native rate dialog does.
            platform::UrlOpener::Open(SocialSettings::RateStoreUrl());
            live->OnRatePopUpClose(Result::rated);
        } else {
            live->OnRatePopUpClose(button == 1 ? Result::declined : Result::remind);
        }
    };
    // Displayed once.
    if (!platform::Dialog::Show(*overlays, spec, answer)) return;
    showing = true;
    RememberPrompt();
}

void RateUsPopup::OnRatePopUpClose(Result result) {
    switch (result) {
        case Result::rated: Prefs::Store().SetString(kStatusKey, kRated); break;
        case Result::declined: Prefs::Store().SetString(kStatusKey, kDeclined); break;
        case Result::remind:
            Prefs::Store().SetString(kStatusKey, kRemind);
            // The next prompt is a whole interval after this answer, however long it took.
            ResetTotalSecondsElapsed();
            break;
        case Result::closed: return;  // showing stays true: no other prompt in this launch
    }
    showing = false;
}

std::string RateUsPopup::GetRateStatusFromPrefs() const { return Prefs::Store().GetString(kStatusKey, kRemind); }

int RateUsPopup::GetSecondsElapsed() const { return Prefs::Store().GetInt(kSecondsKey, 0); }

void RateUsPopup::SaveSecondsElapsed(int value) {
    try {
        Prefs::Store().SetInt(kSecondsKey, value);
    } catch (const std::exception&) {
        // Counted in memory for this session: the prompt still comes when its time is up.
    }
}

void RateUsPopup::ResetTotalSecondsElapsed() {
    totalSecondsElapsed = 0;
    SaveSecondsElapsed(0);
}

std::vector<std::int64_t> RateUsPopup::RecentPromptTimes() const {
    const std::int64_t now = platform::DeviceClock::NowUnixSeconds();
    std::vector<std::int64_t> times;
    std::istringstream text(Prefs::Store().GetString(kPromptTimesKey, ""));
    for (std::string item; std::getline(text, item, ',');) {
        try {
            const std::int64_t time = std::stoll(item);
            // A time in the future (a clock set back) still counts, so the limit cannot be dodged.
            if (time >= 0 && time > now - kSecondsPerYear) times.push_back(time);
        } catch (const std::exception&) {
            // A damaged entry is dropped.
        }
    }
    return times;
}

void RateUsPopup::RememberPrompt() {
    std::vector<std::int64_t> times = RecentPromptTimes();
    times.push_back(platform::DeviceClock::NowUnixSeconds());
    std::string text;
    for (const std::int64_t time : times) text += (text.empty() ? "" : ",") + std::to_string(time);
    try {
        Prefs::Store().SetString(kPromptTimesKey, text);
    } catch (const std::exception&) {
        // The limit is then counted from what was stored before.
    }
}

}  // namespace vellix
