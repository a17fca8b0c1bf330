#pragma once

#include <filesystem>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/services/BoardClient.h"
#include "platform/services/ScoreTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The leaderboard screen, opened over the game-over screen: the best ten local scores, each row
/// with its rank, date, the player's name and the score, the run just finished highlighted; below
/// them, when an online board is configured, the season's global top ten and the player's rank,
/// fetched each time the screen opens (or a plain message when the board cannot be reached). Its
/// close button hides it again.
class LeaderboardGUI : public platform::Behaviour {
public:
    /// The labels and highlight of one row.
    struct Row {
        platform::Ref<platform::SceneObject> root;
        platform::Ref<platform::Text> rank;
        platform::Ref<platform::Text> date;
        platform::Ref<platform::Text> name;
        platform::Ref<platform::Text> score;
        platform::Ref<platform::Image> highlight;
    };

    /// The screen of this scene; null while none is built.
    static inline platform::Ref<LeaderboardGUI> instance;

    std::vector<Row> rows;
    /// Shown when there is no score yet.
    platform::Ref<platform::Text> emptyText;

    /// The online part; its root is hidden when no online board is configured.
    struct Online {
        platform::Ref<platform::SceneObject> root;
        std::vector<Row> rows;  ///< no date label
        platform::Ref<platform::Text> rank;
        platform::Ref<platform::Text> status;
        platform::Ref<platform::Text> title;
        platform::Ref<platform::Text> seasonLabel;      ///< on OnlineSeasonButton
        platform::Ref<platform::Text> aroundLabel;      ///< on OnlineAroundButton
        platform::Ref<platform::SceneObject> previous;  ///< OnlinePrevButton
        platform::Ref<platform::SceneObject> next;      ///< OnlineNextButton
    };
    Online online;

    /// What the online part shows: this month's board or the all-time one, and a page of its
    /// top list or the lines around the player's own. Opening the screen starts at this month's
    /// top ten.
    struct OnlineView {
        bool allTime = false;
        bool aroundMe = false;
        int page = 0;  ///< 0 shows ranks 1 to 10, 1 ranks 11 to 20, ...
    };
    OnlineView view;
    /// Lines on each side of the player's in the "around me" view.
    static constexpr int kAroundLines = 4;

    /// The status line while the answer is awaited, when the board cannot be reached, and when
    /// its season has no score yet.
    static constexpr const char* kLoadingText = "Reaching the online board...";
    static constexpr const char* kUnreachableText = "Online board unreachable";
    static constexpr const char* kNoOnlineScoresText = "No online scores this season yet";
    static constexpr const char* kNoMoreScoresText = "No more online scores";

    void OnCreate() override { instance = this; }

    /// Fills the rows from scores (best first) and shows the screen; the row whose id is
    /// highlightId is highlighted.
    void Open(const std::vector<platform::ScoreRow>& scores, std::optional<std::int64_t> highlightId);
    /// Hides the screen.
    void OnCloseButtonClick();
    /// Opens the player's best run (replays/best.vxr in the data folder) in a watch window.
    void OnWatchButtonClick();
    /// The best run's replay file.
    static std::filesystem::path BestReplay();
    /// Shown while there is a best run to watch.
    platform::Ref<platform::SceneObject> watchButton;
    /// WatchTopButton: downloads the online #1's verified replay and watches it as the best run
    /// is watched; shown while the online part shows a #1.
    void OnWatchTopButtonClick();
    /// Where the online #1's replay is kept once downloaded.
    static std::filesystem::path TopReplay();
    platform::Ref<platform::SceneObject> watchTopButton;
    /// How the last WATCH of the online #1 went: "", "downloading", "watching", "unavailable".
    std::string topReplayState;
    /// Marks a score the board holds until it has played its replay again.
    static constexpr const char* kPendingMark = "PENDING";
    /// Shows the global top list (or the unreachable message) in the online part.
    void ShowTop(const platform::BoardTop& top);
    /// Shows the player's rank line.
    void ShowRank(const platform::BoardRank& rank);
    /// Shows the lines around the player's (or why there are none) in the online rows.
    void ShowAround(const platform::BoardRank& rank);
    /// OnlineSeasonButton: this month ↔ all time, back to the first page.
    void OnSeasonButtonClick();
    /// OnlineAroundButton: the top list ↔ the lines around the player's.
    void OnAroundButtonClick();
    /// OnlineNextButton and OnlinePrevButton: the next or the previous ten of the top list.
    void OnNextPageButtonClick();
    void OnPrevPageButtonClick();
    /// The online part's title for a view: "THIS MONTH 1-10", "ALL TIME 11-20",
    /// "THIS MONTH AROUND YOU".
    static std::string OnlineTitle(const OnlineView& view);

    /// The date of a score as the rows show it: the local calendar day, "2026-01-31".
    static std::string DateText(std::int64_t unixTime);

private:
    void Fill(Row& row, int rank, const platform::ScoreRow* score, bool highlighted);
    /// Hides the online part without a board, else shows it waiting and asks the board.
    void FetchOnline();
    void SetStatus(const std::string& text);
    /// Fills the online rows from lines (hiding the rest).
    void ShowRows(const std::vector<platform::BoardRow>& lines);
    /// The labels and page buttons for the current view.
    void ShowView(bool fullPage);
    /// Keeps the #1 of a top list for WatchTopButton (hidden when there is none).
    void NoteTop(const platform::BoardTop& top);
    void WatchTopReplay(const platform::BoardReplay& replay);
    std::string topPlayer_;
    std::string topSeason_;
};

}  // namespace vellix
