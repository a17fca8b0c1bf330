/*
 * Fills and runs the leaderboard screen. Open writes the local rows, resets the online view and
 * starts a fetch; the view buttons change that view and fetch again. FetchOnline clears the old
 * answer and asks for either the lines around the player or a top page plus the player's rank. The
 * answers arrive in callbacks, which fill the online rows, status and rank line. A top list also
 * decides whether the first player's replay can be watched, which is downloaded, checked, written
 * to disk and then opened.
 */
#include "game/screens/LeaderboardGUI.h"

#include <algorithm>
#include <ctime>

#include "game/feedback/SoundsManager.h"
#include "game/services/OnlineBoard.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/replay/ReplayFile.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/ReplayWatcher.h"

namespace vellix {

void LeaderboardGUI::Open(const std::vector<platform::ScoreRow>& scores, std::optional<std::int64_t> highlightId) {
    // Goes by the rows, not the scores: with 3 scores and 10 rows, rows 4 to 10 are hidden, and
    // scores beyond the last row are left out.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const platform::ScoreRow* score = i < scores.size() ? &scores[i] : nullptr;
        Fill(rows[i], static_cast<int>(i) + 1, score, score && highlightId && score->id == *highlightId);
    }
    if (platform::Text* empty = emptyText.Get()) empty->Owner().SetActive(scores.empty());
    // With an error code, a missing replay folder gives false and hides the button instead of
    // throwing.
    std::error_code ignored;
    if (platform::SceneObject* watch = watchButton.Get())
        watch->SetActive(std::filesystem::is_regular_file(BestReplay(), ignored));
    view = OnlineView{};
    FetchOnline();
    // Shown last, when the local rows are filled and the online part is already waiting or hidden.
    Owner().SetActive(true);
}

std::filesystem::path LeaderboardGUI::BestReplay() { return platform::DataDirectory::InUse() / "replays" / "best.vxr"; }

void LeaderboardGUI::OnWatchButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    platform::ReplayWatcher::Watch(BestReplay());
}

std::filesystem::path LeaderboardGUI::TopReplay() {
    return platform::DataDirectory::InUse() / "replays" / "online-top.vxr";
}

void LeaderboardGUI::OnWatchTopButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    if (topPlayer_.empty()) return;
    // Set before the request, so that the answer's "watching" or "unavailable" is what remains.
    topReplayState = "downloading";
    platform::Ref<LeaderboardGUI> self = this;
    OnlineBoard::FetchReplay(topPlayer_, topSeason_, [self](const platform::BoardReplay& replay) {
        if (LeaderboardGUI* screen = self.Get()) screen->WatchTopReplay(replay);
    });
}

void LeaderboardGUI::WatchTopReplay(const platform::BoardReplay& replay) {
    // Read as any replay file is, so a damaged download is said plainly and never played.
    platform::ReplayCodec::DecodeError error;
    const auto decoded = replay.bytes.empty() ? std::nullopt : platform::ReplayCodec::Decode(replay.bytes, error);
    // The reason to log if a later step fails: an empty download has no decoding error to report.
    std::string why = replay.bytes.empty() ? "the board keeps none" : error.message;
    // The order matters: the file is written from a decoded replay, and the watcher opens it only
    // once the write has succeeded.
    if (decoded && platform::ReplayFile::Write(TopReplay(), *decoded, why) &&
        platform::ReplayWatcher::Watch(TopReplay())) {
        topReplayState = "watching";
        return;
    }
    platform::Log::Warning("The online #1's replay cannot be watched: " + why);
    topReplayState = "unavailable";
}

void LeaderboardGUI::NoteTop(const platform::BoardTop& top) {
    // The emptiness test must come before rows[0]. Page 0 alone can start at rank 1, and a row
    // without a player id gives nothing to fetch a replay by.
    const bool first = top.reached && !view.aroundMe && view.page == 0 && !top.rows.empty() && top.rows[0].rank == 1 &&
                       !top.rows[0].player.empty();
    topPlayer_ = first ? top.rows[0].player : "";
    // The month is requested as an empty season, so the name the board answered with is kept for
    // the replay request.
    topSeason_ = view.allTime ? "all" : top.season;
    if (platform::SceneObject* button = watchTopButton.Get()) button->SetActive(first);
}

void LeaderboardGUI::FetchOnline() {
    platform::SceneObject* root = online.root.Get();
    if (root) root->SetActive(OnlineBoard::Configured());
    if (!OnlineBoard::Configured()) return;
    for (Row& row : online.rows) {
        if (platform::SceneObject* line = row.root.Get()) line->SetActive(false);
    }
    if (platform::Text* text = online.rank.Get()) text->SetText("");
    // An empty list forgets the previous first player and hides the button until a new top list
    // arrives.
    NoteTop(platform::BoardTop{});
    SetStatus(kLoadingText);
    ShowView(false);
    // The screen may be gone (a scene reload) by the time an answer comes.
    platform::Ref<LeaderboardGUI> self = this;
    // An empty season asks for the current month.
    const std::string season = view.allTime ? "all" : "";
    if (view.aroundMe) {
        OnlineBoard::FetchRankIn(season, kAroundLines, [self](const platform::BoardRank& rank) {
            if (LeaderboardGUI* screen = self.Get()) screen->ShowAround(rank);
        });
        return;
    }
    OnlineBoard::FetchTopPage(season, view.page * OnlineBoard::kTopCount, [self](const platform::BoardTop& top) {
        if (LeaderboardGUI* screen = self.Get()) screen->ShowTop(top);
    });
    // Sent beside the page request; either answer may come first, as ShowTop and ShowRank write
    // different labels.
    OnlineBoard::FetchRankIn(season, 2, [self](const platform::BoardRank& rank) {
        if (LeaderboardGUI* screen = self.Get()) screen->ShowRank(rank);
    });
}

void LeaderboardGUI::ShowRows(const std::vector<platform::BoardRow>& lines) {
    for (std::size_t i = 0; i < online.rows.size(); ++i) {
        Row& row = online.rows[i];
        const platform::BoardRow* line = i < lines.size() ? &lines[i] : nullptr;
        if (platform::SceneObject* root = row.root.Get()) root->SetActive(line != nullptr);
        if (!line) continue;
        if (platform::Text* text = row.rank.Get()) text->SetText(std::to_string(line->rank));
        if (platform::Text* text = row.name.Get()) text->SetText(line->name);
        if (platform::Text* text = row.score.Get()) text->SetText(std::to_string(line->score));
        // Set for each line shown, since a row may still carry the highlight of an earlier page.
        if (platform::Image* image = row.highlight.Get()) image->Owner().SetActive(line->self);
    }
}

void LeaderboardGUI::ShowView(bool fullPage) {
    if (platform::Text* text = online.title.Get()) text->SetText(OnlineTitle(view));
    if (platform::Text* text = online.seasonLabel.Get()) text->SetText(view.allTime ? "All time" : "Month");
    if (platform::Text* text = online.aroundLabel.Get()) text->SetText(view.aroundMe ? "Top" : "Around me");
    if (platform::SceneObject* button = online.previous.Get()) button->SetActive(!view.aroundMe && view.page > 0);
    // A full page is the only sign that more may follow. With exactly 20 scores, page 1 still
    // offers the next one, and page 2 comes back empty with kNoMoreScoresText and a way back.
    if (platform::SceneObject* button = online.next.Get()) button->SetActive(!view.aroundMe && fullPage);
}

std::string LeaderboardGUI::OnlineTitle(const OnlineView& view) {
    const std::string season = view.allTime ? "ALL TIME" : "THIS MONTH";
    if (view.aroundMe) return season + " AROUND YOU";
    // With ten lines a page, page 1 starts at 1 * 10 + 1 = 11 and the title ends in "11-20".
    const int first = view.page * OnlineBoard::kTopCount + 1;
    return season + " " + std::to_string(first) + "-" + std::to_string(first + OnlineBoard::kTopCount - 1);
}

void LeaderboardGUI::OnSeasonButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    view.allTime = !view.allTime;
    // A page number from one season's list means little in the other, which may be shorter.
    view.page = 0;
    FetchOnline();
}

void LeaderboardGUI::OnAroundButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    // The page is kept, so leaving the lines around the player returns to the same page of the top
    // list.
    view.aroundMe = !view.aroundMe;
    FetchOnline();
}

void LeaderboardGUI::OnNextPageButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    ++view.page;
    FetchOnline();
}

void LeaderboardGUI::OnPrevPageButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    view.page = std::max(0, view.page - 1);
    FetchOnline();
}

void LeaderboardGUI::ShowAround(const platform::BoardRank& rank) {
    ShowRows(rank.neighbours);
    ShowRank(rank);
    if (!rank.reached) SetStatus(kUnreachableText);
    else SetStatus(rank.ranked ? "" : kNoOnlineScoresText);
}

void LeaderboardGUI::ShowTop(const platform::BoardTop& top) {
    ShowRows(top.rows);
    NoteTop(top);
    ShowView(top.rows.size() >= static_cast<std::size_t>(OnlineBoard::kTopCount));
    if (!top.reached) SetStatus(kUnreachableText);
    else if (top.rows.empty()) SetStatus(view.page > 0 ? kNoMoreScoresText : kNoOnlineScoresText);
    else SetStatus("");
}

void LeaderboardGUI::ShowRank(const platform::BoardRank& rank) {
    platform::Text* text = online.rank.Get();
    if (!text) return;
    // A score the board has not played again yet is on no list: only its player sees it, marked.
    const std::string pending =
        rank.pending ? std::string("  ") + kPendingMark + " " + std::to_string(*rank.pending) : std::string();
    // The order of the cases matters: an unreached board says nothing about the player, and a
    // pending score is shown even without a rank. Rank 12 with 340 points and 400 pending reads
    // "Your online rank: 12  (340)  PENDING 400"; unranked, it reads "Your score 400: PENDING".
    if (!rank.reached) text->SetText("");
    else if (!rank.ranked && rank.pending)
        text->SetText("Your score " + std::to_string(*rank.pending) + ": " + kPendingMark);
    else if (!rank.ranked) text->SetText("You are not on the online board this season yet");
    else
        text->SetText("Your online rank: " + std::to_string(rank.rank) + "  (" + std::to_string(rank.score) + ")" +
                      pending);
}

void LeaderboardGUI::SetStatus(const std::string& text) {
    platform::Text* status = online.status.Get();
    if (!status) return;
    status->SetText(text);
    // An empty text hides the line, which is how a successful answer removes the loading message.
    status->Owner().SetActive(!text.empty());
}

void LeaderboardGUI::Fill(Row& row, int rank, const platform::ScoreRow* score, bool highlighted) {
    if (platform::SceneObject* root = row.root.Get()) root->SetActive(score != nullptr);
    // A row without a score keeps its old texts, which do not show while its root is hidden.
    if (!score) return;
    if (platform::Text* text = row.rank.Get()) text->SetText(std::to_string(rank));
    if (platform::Text* text = row.date.Get()) text->SetText(DateText(score->unixTime));
    if (platform::Text* text = row.name.Get()) text->SetText(score->player);
    if (platform::Text* text = row.score.Get()) text->SetText(std::to_string(score->score));
    if (platform::Image* image = row.highlight.Get()) image->Owner().SetActive(highlighted);
}

void LeaderboardGUI::OnCloseButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    Owner().SetActive(false);
}

std::string LeaderboardGUI::DateText(std::int64_t unixTime) {
    const std::time_t time = static_cast<std::time_t>(unixTime);
    std::tm local{};
    // A time that cannot be converted gives an empty date. localtime_r writes to the caller's own
    // struct, not to a shared one.
    if (!localtime_r(&time, &local)) return "";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return "";
    return text;
}

}  // namespace vellix
