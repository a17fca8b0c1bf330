#include "game/screens/LeaderboardGUI.h"

#include <ctime>

#include "game/feedback/SoundsManager.h"
#include "game/services/OnlineBoard.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/ReplayWatcher.h"

namespace vellix {

void LeaderboardGUI::Open(const std::vector<platform::ScoreRow>& scores, std::optional<std::int64_t> highlightId) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const platform::ScoreRow* score = i < scores.size() ? &scores[i] : nullptr;
        Fill(rows[i], static_cast<int>(i) + 1, score, score && highlightId && score->id == *highlightId);
    }
    if (platform::Text* empty = emptyText.Get()) empty->Owner().SetActive(scores.empty());
    std::error_code ignored;
    if (platform::SceneObject* watch = watchButton.Get()) watch->SetActive(std::filesystem::is_regular_file(BestReplay(), ignored));
    FetchOnline();
    Owner().SetActive(true);
}

std::filesystem::path LeaderboardGUI::BestReplay() { return platform::DataDirectory::InUse() / "replays" / "best.vxr"; }

void LeaderboardGUI::OnWatchButtonClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
    platform::ReplayWatcher::Watch(BestReplay());
}

void LeaderboardGUI::FetchOnline() {
    platform::SceneObject* root = online.root.Get();
    if (root) root->SetActive(OnlineBoard::Configured());
    if (!OnlineBoard::Configured()) return;
    for (Row& row : online.rows) {
        if (platform::SceneObject* line = row.root.Get()) line->SetActive(false);
    }
    if (platform::Text* text = online.rank.Get()) text->SetText("");
    SetStatus(kLoadingText);
    // The screen may be gone (a scene reload) by the time an answer comes.
    platform::Ref<LeaderboardGUI> self = this;
    OnlineBoard::FetchTop([self](const platform::BoardTop& top) {
        if (LeaderboardGUI* screen = self.Get()) screen->ShowTop(top);
    });
    OnlineBoard::FetchRank([self](const platform::BoardRank& rank) {
        if (LeaderboardGUI* screen = self.Get()) screen->ShowRank(rank);
    });
}

void LeaderboardGUI::ShowTop(const platform::BoardTop& top) {
    for (std::size_t i = 0; i < online.rows.size(); ++i) {
        Row& row = online.rows[i];
        const platform::BoardRow* line = i < top.rows.size() ? &top.rows[i] : nullptr;
        if (platform::SceneObject* root = row.root.Get()) root->SetActive(line != nullptr);
        if (!line) continue;
        if (platform::Text* text = row.rank.Get()) text->SetText(std::to_string(line->rank));
        if (platform::Text* text = row.name.Get()) text->SetText(line->name);
        if (platform::Text* text = row.score.Get()) text->SetText(std::to_string(line->score));
        if (platform::Image* image = row.highlight.Get()) image->Owner().SetActive(line->self);
    }
    if (!top.reached) SetStatus(kUnreachableText);
    else SetStatus(top.rows.empty() ? kNoOnlineScoresText : "");
}

void LeaderboardGUI::ShowRank(const platform::BoardRank& rank) {
    platform::Text* text = online.rank.Get();
    if (!text) return;
    if (!rank.reached) text->SetText("");
    else if (!rank.ranked) text->SetText("You are not on the online board this season yet");
    else text->SetText("Your online rank: " + std::to_string(rank.rank) + "  (" + std::to_string(rank.score) + ")");
}

void LeaderboardGUI::SetStatus(const std::string& text) {
    platform::Text* status = online.status.Get();
    if (!status) return;
    status->SetText(text);
    status->Owner().SetActive(!text.empty());
}

void LeaderboardGUI::Fill(Row& row, int rank, const platform::ScoreRow* score, bool highlighted) {
    if (platform::SceneObject* root = row.root.Get()) root->SetActive(score != nullptr);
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
    if (!localtime_r(&time, &local)) return "";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return "";
    return text;
}

}  // namespace vellix
