#include "game/screens/LeaderboardGUI.h"

#include <ctime>

#include "game/feedback/SoundsManager.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void LeaderboardGUI::Open(const std::vector<platform::ScoreRow>& scores, std::optional<std::int64_t> highlightId) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const platform::ScoreRow* score = i < scores.size() ? &scores[i] : nullptr;
        Fill(rows[i], static_cast<int>(i) + 1, score, score && highlightId && score->id == *highlightId);
    }
    if (platform::Text* empty = emptyText.Get()) empty->Owner().SetActive(scores.empty());
    Owner().SetActive(true);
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
