/*
 * Gathers the social services into one JSON object with five keys, each built by its own helper.
 * The helpers only read: histories and last outcomes come from static accessors, the rest from
 * singletons that may be missing from the scene. A missing singleton gives an empty list, false or
 * null, so the set of keys stays the same.
 */
#include "app/SocialDump.h"

#include "game/services/AdNetworks.h"
#include "game/services/FBLikeToUnlock.h"
#include "game/services/Leaderboard.h"
#include "game/services/NativeShare.h"
#include "game/services/SharePanel.h"
#include "game/screens/LeaderboardGUI.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Clipboard.h"
#include "platform/services/Dialog.h"
#include "platform/services/FolderOpener.h"
#include "platform/services/ReplayWatcher.h"
#include "platform/services/UrlOpener.h"

namespace vellix {

using nlohmann::json;

namespace {

json Dialogs() {
    json dialogs = json::array();
    for (const platform::DialogSpec& spec : platform::Dialog::Showing()) {
        json buttons = json::array();
        // Lists the buttons' object names, not their captions.
        for (const platform::DialogButton& button : spec.buttons) buttons.push_back(button.objectName);
        dialogs.push_back({{"name", spec.name}, {"title", spec.title}, {"text", spec.text}, {"buttons", buttons}});
    }
    return dialogs;
}

json LeaderboardState() {
    const Leaderboard* board = Leaderboard::instance.Get();
    const LeaderboardGUI* screen = LeaderboardGUI::instance.Get();
    json entries = json::array();
    // Stays empty without a board, and then no row below is highlighted.
    const auto highlight = board ? board->LastStoredId() : std::nullopt;
    int rank = 0;
    // Rows come from the shared score table, so they are listed even when neither the board nor
    // its screen exists. Ranks follow the order of Best: the first row gets 1, and equal scores
    // still get different ranks.
    for (const platform::ScoreRow& row : platform::ScoreTable::Shared().Best(Leaderboard::kShownScores)) {
        entries.push_back({{"rank", ++rank},
                           {"score", row.score},
                           {"date", LeaderboardGUI::DateText(row.unixTime)},
                           {"unixTime", row.unixTime},
                           {"player", row.player},
                           {"highlighted", highlight && *highlight == row.id}});
    }
    return {{"reports", board ? json(board->Reports()) : json::array()},
            {"shown", screen != nullptr && screen->Owner().ActiveInHierarchy()},
            {"entries", entries},
            {"replaysWatched", platform::ReplayWatcher::History()}};
}

json ShareState() {
    const NativeShare::Outcome& last = NativeShare::LastOutcome();
    // Writes an empty string as null, so a reader of the dump tests for one "nothing here" value.
    auto textOrNull = [](const std::string& text) { return text.empty() ? json(nullptr) : json(text); };
    return {{"lastPath", textOrNull(last.path)},
            {"lastText", textOrNull(last.text)},
            {"panelShown", SharePanel::Showing()},
            {"copiedTo", textOrNull(last.copiedTo)},
            {"failure", textOrNull(last.failure)},
            {"checks", last.checks},
            {"clipboard", textOrNull(platform::Clipboard::LastText())},
            {"foldersOpened", platform::FolderOpener::History()}};
}

json LikeState() {
    const FBLikeToUnlock* like = FBLikeToUnlock::instance.Get();
    const AdNetworks* ads = AdNetworks::instance.Get();
    // Both like values are read from the prefs store, so they are present without a like object;
    // an unset key gives 0, thus false.
    return {{"liked", platform::Prefs::Store().GetInt(FBLikeToUnlock::kLikedKey, 0) != 0},
            {"likedDate", platform::Prefs::Store().GetInt64(FBLikeToUnlock::kLikedDateKey, 0)},
            {"adObjectActive", ads ? json(ads->Owner().ActiveSelf()) : json(nullptr)},
            {"routineRunning", like != nullptr && like->LikeRunning()}};
}

}  // namespace

json SocialDump::Capture() {
    return {{"dialogs", Dialogs()},
            {"urlsOpened", platform::UrlOpener::History()},
            {"leaderboard", LeaderboardState()},
            {"share", ShareState()},
            {"like", LikeState()}};
}

}  // namespace vellix
